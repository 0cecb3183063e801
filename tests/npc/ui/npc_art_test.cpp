#include "npc/ui/npc_art.h"

#include <QImage>
#include <QPixmapCache>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The pictures are drawn once per run and handed out again afterwards: what comes back
// must be the very picture asked for, never another kind's or another size's.
TEST(NpcArt, AKeptPictureIsTheOneAskedFor)
{
    struct Ask {
        NpcPicture kind;
        QSize size;
    };
    std::vector<Ask> asks;
    for (NpcPicture kind : {NpcPicture::Hero, NpcPicture::Arms, NpcPicture::Tower, NpcPicture::Treasure})
        for (QSize size : {QSize(146, 146), QSize(164, 128)})
            asks.push_back({kind, size});

    std::vector<QImage> fresh;
    for (const Ask& a : asks) {
        QPixmapCache::clear();
        fresh.push_back(DrawNpcPicture(a.kind, a.size).toImage());
    }
    QPixmapCache::clear();
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < asks.size(); ++i)
            EXPECT_EQ(DrawNpcPicture(asks[i].kind, asks[i].size).toImage(), fresh[i]) << "ask " << i << ", pass " << pass;
}

} // namespace
