#pragma once
// The about box as a test meets it: its texts and its button by what they are, found
// by their names as a user's tools find them.
#include "app/about_box.h"
#include "support/ui/find_control.h"
#include "support/ui/widgets.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

class AboutBoxPage {
public:
    explicit AboutBoxPage(TAboutBox* box) : box_(box) {}

    TAboutBox* Box() const { return box_; }

    // The framed panel at the top and what it holds.
    QWidget* ProductPanel() const { return Find<QWidget>("Panel1"); }
    QLabel* Icon() const { return Find<QLabel>("ProgramIcon"); }
    QLabel* ProductName() const { return Find<QLabel>("ProductName"); }
    QLabel* Version() const { return Find<QLabel>("Version"); }
    QLabel* Copyright() const { return Find<QLabel>("Copyright"); }
    QLabel* Comments() const { return Find<QLabel>("Comments"); }
    // The machine's report: each figure beside its caption.
    QLabel* UserCaption() const { return Find<QLabel>("Label8"); }
    QLabel* User() const { return Find<QLabel>("UserName"); }
    QLabel* Company() const { return Find<QLabel>("CompanyName"); }
    QLabel* WindowsVersion() const { return Find<QLabel>("WinVersion"); }
    QLabel* DosVersion() const { return Find<QLabel>("DosVersion"); }
    QLabel* Coprocessor() const { return Find<QLabel>("Coprocessor"); }
    QLabel* Cpu() const { return Find<QLabel>("CPU"); }
    QLabel* FreeMemory() const { return Find<QLabel>("FreeMemory"); }
    QLabel* FreeResources() const { return Find<QLabel>("FreeResources"); }
    QLabel* FreeDiskCaption() const { return Find<QLabel>("Label9"); }
    QLabel* FreeDisk() const { return Find<QLabel>("FreeDisk"); }
    QPushButton* OkButton() const { return Find<QPushButton>("Button1"); }

    // Closes the box with its OK button.
    void Close() const { ::Click(OkButton()); }

private:
    template <class T>
    T* Find(const char* name) const
    {
        return FindControl<T>(box_, name);
    }

    TAboutBox* box_;
};
