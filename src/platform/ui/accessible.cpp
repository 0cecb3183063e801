#include "platform/ui/accessible.h"

#include "platform/ui/line_text_reading.h"

#include <QAccessible>
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTabBar>
#include <map>
#include <QTimer>
#include <mutex>

namespace {

const char* const kNamedCombo = "quorlNamedCombo";
const char* const kShownText = "quorlShownText";
const char* const kPageTabs = "quorlPageTabs";

// The caption of a value label is read as part of the value label ("Str : 11"); on its
// own it would be said twice, so it is left out of what a screen reader reviews.
class ValueCaptionAccessible : public QAccessibleWidget {
public:
    explicit ValueCaptionAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    // Nor is it named: a screen reader says the name of a value's label before the value's
    // own, which holds it ("Str : Str : 11"), and takes a nameless label of three words or
    // more that labels nothing ("Par, Poison, Death") for the window's description.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

// A list box that the program names ("Printer"): read by that name with the item it
// shows, and by no caption beside it. Qt reads a list box on Linux by its item alone.
class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        // The name carries the item: Qt tells a new item of a list box as a new name.
        if (t == QAccessible::Name)
            return Box()->accessibleName() + QStringLiteral(": ") + Box()->currentText();
        if (t == QAccessible::Value)
            return Box()->currentText();
        return QAccessibleWidget::text(t);
    }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override
    {
        auto all = QAccessibleWidget::relations(match);
        all.removeIf([](const auto& r) { return r.second & QAccessible::Label; });
        return all;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction())
            Box()->showPopup();
    }
};

// A field that only shows a value (the program writes it): read only, and not also
// editable, which Qt's reading of a field says of every field.
class ShownTextAccessible : public QAccessibleWidget, public LineTextReading {
public:
    explicit ShownTextAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}
    QLineEdit* Edit() const override { return static_cast<QLineEdit*>(widget()); }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    using LineTextReading::text;
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Edit()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = Edit()->isReadOnly();
        s.editable = !Edit()->isReadOnly();
        return s;
    }
};

// One tab of a tab bar, read from the tab bar each time (tabs are added and removed).
class PageTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PageTabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override { return bar_ ? QAccessible::queryAccessibleInterface(bar_) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return bar_->tabText(index_);
        if (t == QAccessible::Description)
            return bar_->tabToolTip(index_);
        return {};
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = bar_->tabRect(index_);
        return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool current = bar_->currentIndex() == index_;
        s.focusable = bar_->focusPolicy() != Qt::NoFocus;
        s.focused = current && bar_->hasFocus();
        s.selectable = true;
        s.selected = current;
        s.disabled = !bar_->isEnabled() || !bar_->isTabEnabled(index_);
        s.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && isValid() && bar_->isTabEnabled(index_))
            bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

// A tab bar as the list of its tabs; the current tab, not the list, has the focus.
class PageTabsAccessible : public QAccessibleWidget {
public:
    explicit PageTabsAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~PageTabsAccessible() override
    {
        for (const auto& [index, id] : tabs_)
            QAccessible::deleteAccessibleInterface(id);
    }
    QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }

    int childCount() const override { return Bar()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= Bar()->count())
            return nullptr;
        auto found = tabs_.find(index);
        if (found == tabs_.end()) {
            auto* tab = new PageTabAccessible(Bar(), index);
            found = tabs_.emplace(index, QAccessible::registerAccessibleInterface(tab)).first;
        }
        return QAccessible::accessibleInterface(found->second);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (const auto& [index, id] : tabs_)
            if (QAccessible::accessibleInterface(id) == child)
                return index < Bar()->count() ? index : -1;
        return -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        return Bar()->hasFocus() ? child(Bar()->currentIndex()) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const int index = Bar()->tabAt(Bar()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        // Named by the page it shows, as Qt names it.
        if (t == QAccessible::Name && Bar()->accessibleName().isEmpty())
            return Bar()->tabText(Bar()->currentIndex());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = false; // its current tab is
        return s;
    }

private:
    mutable std::map<int, QAccessible::Id> tabs_;
};

// The viewport of a scrolled view (a text box) hands the focus to the view, and Qt reads
// it as focused with the view: two objects would report the one focus.
class ViewportAccessible : public QAccessibleWidget {
public:
    explicit ViewportAccessible(QWidget* viewport) : QAccessibleWidget(viewport, QAccessible::Client) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = false;
        return s;
    }
};

// Qt tells the tab bar as the new focus; a screen reader is told the current tab after it,
// the one object that reports the focus.
class PageTabsFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && QAccessible::isActive()) {
            QPointer<QTabBar> bar = static_cast<QTabBar*>(watched);
            QMetaObject::invokeMethod(
                this,
                [bar] {
                    if (!bar || !bar->hasFocus() || bar->currentIndex() < 0)
                        return;
                    QAccessibleEvent focus(bar, QAccessible::Focus);
                    focus.setChild(bar->currentIndex());
                    Announce(focus);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

// The carrier of AnnounceResult's messages: a notification whose name is the message.
// A screen reader speaks a notification when it comes into view.
class TAnnouncement : public QWidget {
    Q_OBJECT
public:
    explicit TAnnouncement(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("announcement"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 1, 1);
        hide();
        hideLater_.setSingleShot(true);
        connect(&hideLater_, &QTimer::timeout, this, &QWidget::hide);
    }
    // Gone again before anyone reviews the window: `ms` after the last message, so that
    // an earlier message's time never hides a later one the moment it comes.
    void HideAfter(int ms) { hideLater_.start(ms); }

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    QTimer hideLater_;
};

class AnnouncementAccessible : public QAccessibleWidget {
public:
    explicit AnnouncementAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name || t == QAccessible::Description)
            return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
};

class ValueLabelAccessible : public QAccessibleWidget {
public:
    explicit ValueLabelAccessible(TValueLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        auto* label = static_cast<TValueLabel*>(widget());
        if (t == QAccessible::Name && label->accessibleName().isEmpty())
            return label->ReadAs();
        if (t == QAccessible::Value)
            return label->text();
        return QAccessibleWidget::text(t);
    }
};

// Asked for every class of an object from the most derived one up, so the platform's
// own classes are met before Qt's reading of their base classes.
QAccessibleInterface* ControlFactory(const QString&, QObject* object)
{
    if (auto* label = qobject_cast<TValueLabel*>(object))
        return new ValueLabelAccessible(label);
    if (auto* note = qobject_cast<TAnnouncement*>(object))
        return new AnnouncementAccessible(note);
    if (auto* edit = qobject_cast<QLineEdit*>(object); edit && edit->property(kShownText).toBool())
        return new ShownTextAccessible(edit);
    if (auto* box = qobject_cast<QComboBox*>(object); box && box->property(kNamedCombo).toBool())
        return new NamedComboAccessible(box);
    if (auto* bar = qobject_cast<QTabBar*>(object); bar && bar->property(kPageTabs).toBool())
        return new PageTabsAccessible(bar);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(object ? object->parent() : nullptr);
        area && area->viewport() == object && object->metaObject() == &QWidget::staticMetaObject)
        return new ViewportAccessible(area->viewport());
    if (auto* label = qobject_cast<QLabel*>(object);
        label && !qobject_cast<TValueLabel*>(label) && qobject_cast<TValueLabel*>(label->buddy()))
        return new ValueCaptionAccessible(label);
    return nullptr;
}

void InstallFactory()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(&ControlFactory); });
}

} // namespace

void InstallAccessibleReadings() { InstallFactory(); }

void Announce(QAccessibleEvent& event)
{
    if (QAccessible::isActive())
        QAccessible::updateAccessibility(&event);
}

static AnnouncementListener& Listener()
{
    static AnnouncementListener listener;
    return listener;
}

void ListenToAnnouncements(AnnouncementListener listener) { Listener() = std::move(listener); }

void AnnounceResult(QWidget* window, const QString& text)
{
    if (!window || text.isEmpty())
        return;
    if (Listener())
        Listener()(window->window(), text);
    if (!QAccessible::isActive())
        return;
    InstallFactory();
    window = window->window();
    auto* note = window->findChild<TAnnouncement*>(QStringLiteral("announcement"), Qt::FindDirectChildrenOnly);
    if (!note)
        note = new TAnnouncement(window);
    // Hidden first, so that the same result twice (two rolls of 7) is said twice.
    note->hide();
    note->setAccessibleName(text);
    // The description reads as the name, but Qt reports only the name's change; a
    // screen reader that keeps what it was told (Orca 48) would say the last message
    // after the new one.
    QAccessibleEvent described(note, QAccessible::DescriptionChanged);
    Announce(described);
    note->raise();
    note->show();
    note->HideAfter(3000);
}

void ReadComboByName(QComboBox* box, const QString& name)
{
    InstallFactory();
    box->setProperty(kNamedCombo, true);
    box->setAccessibleName(name);
    ReadAfresh(box);
    // A screen reader hears a closed list box's new item only from its selection, which
    // Qt does not offer: the item the user picks (Up, Down, the wheel) is said.
    QObject::connect(box, &QComboBox::activated, box, [box] {
        if (box->hasFocus())
            AnnounceResult(box, box->accessibleName() + QStringLiteral(": ") + box->currentText());
    });
}

void ReadAsPageTabs(QTabBar* bar)
{
    InstallFactory();
    bar->setProperty(kPageTabs, true);
    bar->installEventFilter(new PageTabsFocus(bar));
    ReadAfresh(bar);
}

void ReadAsShownValue(QLineEdit* field)
{
    InstallFactory();
    field->setReadOnly(true);
    field->setProperty(kShownText, true);
    ReadAfresh(field);
}

TValueLabel::TValueLabel(QWidget* parent) : QLabel(parent)
{
    // Values are text from the program, files and typing: never markup.
    setTextFormat(Qt::PlainText);
    InstallFactory();
}

void TValueLabel::SetCaption(QLabel* caption)
{
    caption_ = caption;
    if (caption) {
        caption->setBuddy(this);
        ReadAfresh(caption);
    }
}

QString TValueLabel::ReadAs() const
{
    if (!caption_)
        return text();
    return caption_->text().trimmed() + u' ' + text();
}

#include "accessible.moc"
