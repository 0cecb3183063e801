/*
 * Checks that without an X server the installed reader and SystemFigures both report 0, meaning no
 * lock key lit.
 */
#include "platform/system_figures.h"
#include "platform/ui/lock_keys.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

TEST(LockKeys, NoneLitWithoutAnXServer)
{
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    InstallLockKeyReader();
    EXPECT_EQ(ReadLockKeys(), 0);
    EXPECT_EQ(SystemFigures::Instance().LockKeys(), 0);
}

} // namespace
