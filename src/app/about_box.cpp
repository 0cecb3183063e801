#include "app/about_box.h"

#include "app/quorl_art.h"
#include "platform/system_figures.h"
#include "platform/ui/accessible.h"
#include "platform/ui/control_table.h"
#include "platform/ui/handler.h"
#include "platform/ui/look.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <memory>
#include <utility>

namespace {

constexpr int kPropertyLength = 255;
// The old user strings came through a 30-character buffer, one kept for its end.
constexpr int kUserTextLength = 29;

// A panel framed twice: lowered outside, raised inside.
class DoubleBevelPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        p.fillRect(rect(), palette().color(QPalette::Window));
        auto frame = [&](QRect r, const QColor& topLeft, const QColor& bottomRight) {
            p.fillRect(r.left(), r.top(), r.width() - 1, 1, topLeft);
            p.fillRect(r.left(), r.top(), 1, r.height(), topLeft);
            p.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
            p.fillRect(r.left() + 1, r.bottom(), r.width() - 1, 1, bottomRight);
        };
        frame(rect(), dark, light);
        frame(rect().adjusted(1, 1, -1, -1), light, dark);
    }
};

QFont LabelFont(bool bold) { return PixelFont(QStringLiteral("MS Sans Serif"), 11, bold); }

QLabel* MakeText(QWidget* parent, const QRect& rect, const QString& text, bool bold, QLabel* label = nullptr)
{
    QLabel* l = label ? label : new QLabel(parent);
    // The values come from the system and the program's design: text, never markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(LabelFont(bold));
    // From the top-left corner, cut at the bottom: a wrapped text too long for its
    // label keeps its first line readable.
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetTextColor(l, Qt::black);
    l->setGeometry(rect);
    return l;
}

QLabel* MakeCaption(QWidget* parent, int x, int y, const QString& text)
{
    QLabel* l = MakeText(parent, QRect(x, y, 0, 13), text, true);
    l->adjustSize();
    return l;
}

// A text of the product panel `panel`, at `rect` inside it.
TControlRow PanelTextRow(TKeptIn keptIn, QWidget* const& panel, const QRect& rect, const char* text, bool bold)
{
    return {ckOwn, keptIn, rect, text, "", {}, {}, [&panel, rect, text, bold](QWidget*) -> QWidget* {
                return MakeText(panel, rect, QString::fromUtf8(text), bold);
            }};
}

// A caption of the report, as wide as its text, its top-left corner at `pos`.
TControlRow CaptionRow(TKeptIn keptIn, QPoint pos, const char* text)
{
    // A rectangle of no size: the caption keeps the size it took from its text.
    return {ckOwn, keptIn, QRect(pos, QSize(0, 0)), text, "", {}, {}, [pos, text](QWidget* parent) -> QWidget* {
                return MakeCaption(parent, pos.x(), pos.y(), QString::fromUtf8(text));
            }};
}

// A value label: empty at first and as wide as its design, whatever its text; it is
// read together with its caption ("User: Dana").
TControlRow ValueRow(TKeptIn keptIn, QLabel* const& caption)
{
    return {ckOwn, keptIn, QRect(), "", "", {}, {}, [&caption](QWidget* parent) -> QWidget* {
                auto* value = new TValueLabel(parent);
                value->SetCaption(caption);
                return MakeText(parent, QRect(128, caption->y(), 164, 13), QString(), false, value);
            }};
}

QString VersionText(const VersionNumber& v) { return QString::number(v.Major) + u'.' + QString::number(v.Minor); }

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("About"));
    setFont(PixelFont(QStringLiteral("System"), 13));
    setFixedSize(298, 313);

    MakeControls(this, {
        {ckOwn, KEPT(Panel1), QRect(8, 8, 281, 93), "", "", {}, {}, [](QWidget* parent) -> QWidget* {
             return new DoubleBevelPanel(parent);
         }},
        {ckOwn, KEPT(ProgramIcon), QRect(8, 8, 32, 32), "", "", {}, {}, [this](QWidget*) -> QWidget* {
             auto* icon = new QLabel(Panel1);
             icon->setScaledContents(true);
             return icon;
         }},
        PanelTextRow(KEPT(ProductName), Panel1, QRect(56, 8, 189, 13), "Product Name", true),
        PanelTextRow(KEPT(Version), Panel1, QRect(56, 28, 217, 13), "Version", false),
        PanelTextRow(KEPT(Copyright), Panel1, QRect(8, 52, 265, 13), "Copyright", false),
        PanelTextRow(KEPT(Comments), Panel1, QRect(8, 72, 265, 13), "Comments", false),
        CaptionRow(KEPT(Label8), {12, 112}, "User:"),
        ValueRow(KEPT(UserName), Label8),
        CaptionRow(KEPT(Label10), {12, 128}, "Company:"),
        ValueRow(KEPT(CompanyName), Label10),
        CaptionRow(KEPT(Label1), {12, 152}, "Windows Version:"),
        ValueRow(KEPT(WinVersion), Label1),
        CaptionRow(KEPT(Label2), {12, 168}, "DOS Version:"),
        ValueRow(KEPT(DosVersion), Label2),
        CaptionRow(KEPT(Label3), {12, 184}, "Coprocessor:"),
        ValueRow(KEPT(Coprocessor), Label3),
        CaptionRow(KEPT(Label4), {12, 200}, "CPU:"),
        ValueRow(KEPT(CPU), Label4),
        CaptionRow(KEPT(Label5), {12, 224}, "Free Memory:"),
        ValueRow(KEPT(FreeMemory), Label5),
        CaptionRow(KEPT(Label6), {12, 240}, "Free Resources:"),
        ValueRow(KEPT(FreeResources), Label6),
        CaptionRow(KEPT(Label9), {12, 256}, "Free Disk Space:"),
        ValueRow(KEPT(FreeDisk), Label9),
        {ckButton, KEPT(Button1), QRect(118, 280, 62, 26), "OK"},
    });

    Comments->setWordWrap(true);
    Button1->setFont(PixelFont(QStringLiteral("System"), 13, true));
    Button1->setDefault(true);
    Bind(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

TAboutBoxDlg::TAboutBoxDlg(QObject* owner) : QObject(owner) {}

void TAboutBoxDlg::Fill(TAboutBox& box) const
{
    const QString product = ProductName.left(kPropertyLength);
    box.ProductName->setText(product);
    box.Version->setText(Version.left(kPropertyLength));
    box.Copyright->setText(Copyright.left(kPropertyLength));
    box.Comments->setText(Comments.left(kPropertyLength));
    box.setWindowTitle(QStringLiteral("About ") + product);

    const SystemFigures& system = SystemFigures::Instance();
    box.WinVersion->setText(VersionText(system.OsVersion()));
    box.DosVersion->setText(VersionText(system.LibraryVersion()));

    const uint32_t flags = system.ProcessorFlags();
    box.Coprocessor->setText(flags & ProcessorFlag::Coprocessor ? QStringLiteral("Present")
                                                                : QStringLiteral("Not Present"));
    // Each later test overwrites the earlier one; with none set the line stays empty.
    if (flags & ProcessorFlag::Cpu486)
        box.CPU->setText(QStringLiteral("486"));
    if (flags & ProcessorFlag::Cpu386)
        box.CPU->setText(QStringLiteral("386"));
    if (flags & ProcessorFlag::Cpu286)
        box.CPU->setText(QStringLiteral("286"));

    // Decimal thousands and millions, truncated: 999 bytes are 0 KB.
    box.FreeMemory->setText(QString::number(system.FreeMemory() / 1000) + QStringLiteral(" KB"));
    box.FreeResources->setText(QString::number(system.Resources().System) + u'%');
    // An unreadable disk reads -1 bytes, which shows as 0 MB.
    box.FreeDisk->setText(QString::number(system.FreeDiskSpace() / 1000000) + QStringLiteral(" MB"));

    const QString user = system.UserName();
    if (!user.isEmpty())
        box.UserName->setText(user.left(kUserTextLength));
    const QString company = system.CompanyName();
    if (!company.isEmpty())
        box.CompanyName->setText(company.left(kUserTextLength));

    QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        icon = QuorlArt::QuorlIcon();
    box.ProgramIcon->setPixmap(icon.pixmap(32, 32));
}

void TAboutBoxDlg::Execute()
{
    // Owned by no window, as the application's own: a new box at every call.
    auto box = std::make_unique<TAboutBox>(nullptr);
    Fill(*box);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (QWidget* active = QApplication::activeWindow())
        screen = active->screen();
    if (screen)
        box->move(screen->availableGeometry().center() - box->rect().center());
    box->ShowModal();
}
