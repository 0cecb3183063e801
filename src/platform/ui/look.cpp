#include "platform/ui/look.h"


#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QLabel>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

const QStringList& SansStandIns()
{
    static const QStringList faces = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    return faces;
}

const QStringList& SerifStandIns()
{
    static const QStringList faces = {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    return faces;
}

// The design's faces (and the sheet's default title face, spelt as it is), and the
// generic names Qt and the platform theme ask for when a widget names none.
struct FaceStandIns {
    const char* face;
    const QStringList& (*standIns)();
};
const FaceStandIns kFaces[] = {
    {"MS Sans Serif", SansStandIns}, {"Arial", SansStandIns},       {"ARIEL", SansStandIns},
    {"System", SansStandIns},        {"Helvetica", SansStandIns},   {"Sans Serif", SansStandIns},
    {"sans-serif", SansStandIns},    {"Sans", SansStandIns},        {"Times New Roman", SerifStandIns},
    {"Times", SerifStandIns},        {"Serif", SerifStandIns},      {"serif", SerifStandIns},
};

} // namespace

void InstallFaceSubstitutes()
{
    for (const FaceStandIns& f : kFaces)
        QFont::insertSubstitutions(QString::fromLatin1(f.face), f.standIns());
}

namespace {
// A design face that is not installed costs Qt a fontconfig search for it, and another
// for its fallbacks, before the stand-in is taken: the most of what the main window's
// start adds to a bare window's. So a window asks for the installed stand-in directly.
QString InstalledFace(const QString& family)
{
    static QHash<QString, QString> chosen;
    const auto known = chosen.constFind(family);
    if (known != chosen.constEnd())
        return *known;
    QString face = family;
    for (const FaceStandIns& f : kFaces) {
        if (family.compare(QLatin1String(f.face), Qt::CaseInsensitive) != 0)
            continue;
        // The listed families only: hasFamily() would count fontconfig's aliases too.
        static const QStringList installed = QFontDatabase::families();
        const auto has = [](const QString& name) { return installed.contains(name, Qt::CaseInsensitive); };
        if (!has(family)) {
            for (const QString& standIn : f.standIns()) {
                if (has(standIn)) {
                    face = standIn;
                    break;
                }
            }
        }
        break;
    }
    chosen.insert(family, face);
    return face;
}
} // namespace

QFont PixelFont(const QString& family, int pixels, bool bold, bool italic)
{
    QFont f(InstalledFace(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

namespace {
void SetGroupsColor(QWidget* widget, std::initializer_list<QPalette::ColorGroup> groups, QPalette::ColorRole role,
                    const QColor& color)
{
    QPalette p = widget->palette();
    for (auto group : groups)
        p.setColor(group, role, color);
    widget->setPalette(p);
}
} // namespace

void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    SetGroupsColor(widget, {QPalette::Active, QPalette::Inactive}, role, color);
}

void SetFieldColor(QWidget* widget, const QColor& color)
{
    SetGroupsColor(widget, {QPalette::Active, QPalette::Inactive, QPalette::Disabled}, QPalette::Base, color);
}

void KeepTextReadableWhenDisabled(QWidget* field)
{
    SetGroupsColor(field, {QPalette::Disabled}, QPalette::Text, Qt::black);
}

void SetTextColor(QWidget* widget, const QColor& color)
{
    SetPaletteColor(widget, QPalette::WindowText, color);
    SetPaletteColor(widget, QPalette::Text, color);
    SetPaletteColor(widget, QPalette::ButtonText, color);
}

void SetPanelColor(QWidget* widget, const QColor& color)
{
    SetGroupsColor(widget, {QPalette::Active, QPalette::Inactive, QPalette::Disabled}, QPalette::Window, color);
    widget->setAutoFillBackground(true);
}

QIcon KeptIcon(const QString& key, const std::function<QIcon()>& draw)
{
    static QHash<QString, QIcon>* kept = [] {
        auto* icons = new QHash<QString, QIcon>;
        // Let go with the application object, while there still is one to free them with.
        qAddPostRoutine([] { kept->clear(); });
        return icons;
    }();
    const auto found = kept->constFind(key);
    if (found != kept->constEnd())
        return *found;
    return *kept->insert(key, draw());
}

QIcon OkGlyph()
{
    return KeptIcon(QStringLiteral("quorl-ok-glyph"), [] {
        QPixmap pm(18, 18);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath tick;
        tick.moveTo(2, 10);
        tick.lineTo(7, 15);
        tick.lineTo(16, 4);
        p.setPen(QPen(QColor(0, 90, 0), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        p.setPen(QPen(QColor(40, 200, 40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        p.end();
        return QIcon(pm);
    });
}

QPixmap DrawnOnce(const QString& key, const std::function<QPixmap()>& draw)
{
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = draw();
    QPixmapCache::insert(key, picture);
    return picture;
}

namespace {
// Fusion keeps what it draws of spin boxes, buttons and sliders in QPixmapCache, under a
// key that holds the palette's cacheKey(). Every setPalette() makes a palette with a key
// of its own, even in colours seen before, so a slot whose digits turn grey and back in
// each fight added a set of pictures (and their keys, which the cache never lets go)
// each time. The style paints with one palette per look instead: the first palette seen
// with those colours, so that a look finds its own pictures again.
class TLooks {
public:
    const QPalette& Of(const QPalette& palette)
    {
        // A widget's palette is most often a copy of a look already (each paint of the
        // same widget); a palette set anew is found by its colours.
        for (const QPalette& look : looks_)
            if (palette.isCopyOf(look))
                return look;
        const auto same = std::find(looks_.begin(), looks_.end(), palette);
        if (same != looks_.end())
            return *same;
        // A program that keeps making new colours gets a fresh start, not a longer list.
        if (looks_.size() >= kMostLooks)
            looks_.clear();
        looks_.push_back(palette);
        return looks_.back();
    }

private:
    static constexpr size_t kMostLooks = 256;
    std::vector<QPalette> looks_;
};

// The option painted with the palette of its look while the object lives. The options
// a widget hands its style are its own, not constant ones, so lending them a palette
// for the call is sound.
class TPaintedAsLook {
public:
    TPaintedAsLook(TLooks& looks, const QStyleOption* option)
        : option_(const_cast<QStyleOption*>(option)), own_(option_->palette)
    {
        option_->palette = looks.Of(own_);
        option_->palette.setCurrentColorGroup(own_.currentColorGroup());
    }
    ~TPaintedAsLook() { option_->palette = own_; }
    TPaintedAsLook(const TPaintedAsLook&) = delete;
    TPaintedAsLook& operator=(const TPaintedAsLook&) = delete;

private:
    QStyleOption* option_;
    QPalette own_;
};

// Where the focus is must be seen at a glance across the table: a dotted frame inside
// a focused button, as the platform drew it, and a frame in the selection colour round
// a focused scroll bar. The default button keeps Fusion's tinted face and outline, so
// that the two marks differ.
class TQuorlStyle : public QProxyStyle {
public:
    TQuorlStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const TPaintedAsLook look(looks_, option);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const TPaintedAsLook look(looks_, option);
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus))
            DottedFrame(painter, option->rect.adjusted(4, 4, -5, -5), option->palette.color(QPalette::ButtonText));
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const TPaintedAsLook look(looks_, option);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (!(option->state & State_HasFocus))
            return;
        if (control == CC_ScrollBar) {
            painter->save();
            painter->setPen(QPen(option->palette.color(QPalette::Highlight), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRectF(option->rect).adjusted(1, 1, -1, -1));
            painter->restore();
        } else if (control == CC_ToolButton) {
            DottedFrame(painter, option->rect.adjusted(2, 2, -3, -3), option->palette.color(QPalette::ButtonText));
        }
    }

private:
    mutable TLooks looks_;

    static void DottedFrame(QPainter* painter, const QRect& rect, const QColor& color)
    {
        painter->save();
        painter->setPen(QPen(color, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect);
        painter->restore();
    }
};
} // namespace

QStyle* MakeQuorlStyle() { return new TQuorlStyle; }
