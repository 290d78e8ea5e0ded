#include "kit/accessible.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QSet>

#include <optional>

namespace velmora {

namespace {

// The role a control was made with, kept on the widget for the interface factory.
constexpr const char *kRoleProperty = "velmoraControlRole";

QAccessible::Role readerRole(ControlRole role) {
    switch (role) {
    case ControlRole::Button:
        return QAccessible::PushButton;
    case ControlRole::MenuButton:
        return QAccessible::ButtonMenu;
    case ControlRole::ListItem:
        return QAccessible::ListItem;
    }
    return QAccessible::PushButton;
}

std::optional<ControlRole> roleOf(const QObject *object) {
    const QVariant role = object ? object->property(kRoleProperty) : QVariant();
    return role.isValid() ? std::optional<ControlRole>(ControlRole(role.toInt())) : std::nullopt;
}

// A click as the mouse makes it, so that a click filter, a label's own handler or a button answer
// alike. A disabled control answers nothing, as it does to the mouse.
void clickControl(QWidget *widget) {
    if (!widget->isEnabled())
        return;
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->click();
        return;
    }
    const QPointF centre = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(centre);
    QPointer<QWidget> alive(widget);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    if (!alive)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// What a reader sees of a control: its role, its name, and a press.
class ControlAccessible : public QAccessibleWidget {
public:
    ControlAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (const auto *spoken = dynamic_cast<const SpokenName *>(widget()))
            return spoken->spokenName();
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        if (const auto *label = qobject_cast<const QLabel *>(widget()))
            return label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget()))
            return button->text();
        return QString();
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = true; // rows are focused from their list
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override {
        if (action == pressAction())
            clickControl(widget());
        else
            QAccessibleWidget::doAction(action);
    }
};

// The widgets made controls and not yet destroyed. The factory is asked about every object, some of
// them half built or half destroyed: only these are touched.
QSet<const QObject *> &controls() {
    static QSet<const QObject *> made;
    return made;
}

QAccessibleInterface *controlFactory(const QString &, QObject *object) {
    if (!controls().contains(object))
        return nullptr;
    const std::optional<ControlRole> role = roleOf(object);
    return role ? new ControlAccessible(static_cast<QWidget *>(object), readerRole(*role)) : nullptr;
}

// The list box a row (or a button on a row) stands in.
QAbstractScrollArea *listOf(QWidget *widget) {
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto *box = qobject_cast<QAbstractScrollArea *>(up))
            return box;
    return nullptr;
}

// The rows beside `row` in reading order, top to bottom, left to right.
bool before(const QWidget *a, const QWidget *b) {
    return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
}

// The visible row next to `row` (`step` 1: after it, -1: before it), or the first (`step` -2) or the
// last (2) one.
QWidget *rowBeside(QWidget *row, int step) {
    QWidget *found = nullptr;
    for (QObject *child : row->parentWidget()->children()) {
        auto *other = qobject_cast<QWidget *>(child);
        if (!other || other == row || other->isHidden() || roleOf(other) != ControlRole::ListItem)
            continue;
        switch (step) {
        case 1:
            if (before(row, other) && (!found || before(other, found)))
                found = other;
            break;
        case -1:
            if (before(other, row) && (!found || before(found, other)))
                found = other;
            break;
        case -2:
            if (before(other, row) && (!found || before(other, found)))
                found = other;
            break;
        case 2:
            if (before(row, other) && (!found || before(found, other)))
                found = other;
            break;
        }
    }
    return found;
}

// The first button on a row.
QWidget *buttonOn(QWidget *row) {
    for (QObject *child : row->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isHidden() && roleOf(widget) == ControlRole::Button && widget->isEnabled())
            return widget;
    }
    return nullptr;
}

// The stop of Tab before (or after) the list box `box`, outside it.
QWidget *stopBeside(QAbstractScrollArea *box, bool forward) {
    QWidget *at = box;
    for (int guard = 0; guard < 10000; ++guard) {
        at = forward ? at->nextInFocusChain() : at->previousInFocusChain();
        if (!at || at == box)
            return nullptr;
        if (box->isAncestorOf(at))
            continue;
        if ((at->focusPolicy() & Qt::TabFocus) && at->isVisible() && at->isEnabled())
            return at;
    }
    return nullptr;
}

// Keys, focus and the focus frame of every control, and the lists whose rows take the keyboard.
class ControlKeys : public QObject {
public:
    using QObject::QObject;

    static ControlKeys &instance() {
        static QPointer<ControlKeys> keys;
        if (!keys) {
            QAccessible::installFactory(controlFactory);
            keys = new ControlKeys(qApp);
        }
        return *keys;
    }

    void followList(QAbstractScrollArea *box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Paint:
            break;
        default:
            return false; // the rows of a list see many events, none of them ours
        }
        auto *widget = static_cast<QWidget *>(watched); // only widgets are watched
        if (!roleOf(widget)) {
            if (auto *box = qobject_cast<QAbstractScrollArea *>(widget);
                box && event->type() == QEvent::FocusIn)
                enterList(box, static_cast<QFocusEvent *>(event));
            return false;
        }
        switch (event->type()) {
        case QEvent::KeyPress:
            return key(widget, static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn:
            if (roleOf(widget) == ControlRole::ListItem) {
                if (QAbstractScrollArea *box = listOf(widget)) {
                    lastRow_[box] = widget;
                    if (auto *scroll = qobject_cast<QScrollArea *>(box))
                        scroll->ensureWidgetVisible(widget, 0, 0);
                }
            }
            widget->update();
            return false;
        case QEvent::FocusOut:
            widget->update();
            return false;
        case QEvent::Paint:
            return widget->hasFocus() && paintFramed(widget, event);
        default:
            return false;
        }
    }

private:
    // The control paints itself, then the frame over its edge.
    static bool paintFramed(QWidget *widget, QEvent *event) {
        static_cast<QObject *>(widget)->event(event);
        QPainter painter(widget);
        painter.setPen(QColor::fromRgb(kFocusFrameRgb));
        painter.drawRect(widget->rect().adjusted(0, 0, -1, -1));
        return true;
    }

    void enterList(QAbstractScrollArea *box, const QFocusEvent *focus) {
        // A click on the box keeps the focus where the mouse put it.
        if (focus->reason() == Qt::MouseFocusReason || focus->reason() == Qt::PopupFocusReason)
            return;
        QWidget *row = lastRow_.value(box);
        if (!row || row->isHidden() || !box->isAncestorOf(row)) {
            row = nullptr;
            for (QWidget *other : box->viewport()->findChildren<QWidget *>()) {
                if (roleOf(other) == ControlRole::ListItem && !other->isHidden() &&
                    (!row || before(other, row)))
                    row = other;
            }
        }
        if (row)
            row->setFocus(focus->reason());
    }

    static bool key(QWidget *widget, const QKeyEvent *key) {
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const std::optional<ControlRole> role = roleOf(widget);
        if (modifiers == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                clickControl(widget);
                return true;
            default:
                break;
            }
        }
        // The menu key, or Shift+F10, opens the control's context menu (a site's "Удалить сайт").
        const bool menuKey = (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
                             (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
        if (menuKey && widget->contextMenuPolicy() != Qt::NoContextMenu &&
            widget->contextMenuPolicy() != Qt::PreventContextMenu) {
            const QPoint centre = widget->rect().center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, widget->mapToGlobal(centre));
            QCoreApplication::sendEvent(widget, &menu);
            return true;
        }
        QWidget *row = role == ControlRole::ListItem ? widget : nullptr;
        QWidget *parent = widget->parentWidget();
        const bool onRow = !row && parent && roleOf(parent) == ControlRole::ListItem;
        if (!row && !onRow)
            return false;
        QWidget *target = nullptr;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End: {
            const int step = key->key() == Qt::Key_Up     ? -1
                             : key->key() == Qt::Key_Down ? 1
                             : key->key() == Qt::Key_Home ? -2
                                                          : 2;
            target = rowBeside(row ? row : parent, step);
            break;
        }
        case Qt::Key_Right:
            target = row ? buttonOn(row) : nullptr;
            break;
        case Qt::Key_Left:
            target = onRow ? parent : nullptr;
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // The list is one stop of Tab: the keys leave it.
            if (QAbstractScrollArea *box = listOf(widget)) {
                const bool forward = key->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier);
                if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
                    return false;
                if (QWidget *stop = stopBeside(box, forward))
                    stop->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
            return false;
        default:
            return false;
        }
        if (target)
            target->setFocus(Qt::OtherFocusReason);
        return true;
    }

    QHash<QAbstractScrollArea *, QPointer<QWidget>> lastRow_;
};

} // namespace

void makeControl(QWidget *widget, ControlRole role, const QString &name, bool tabStop) {
    ControlKeys &keys = ControlKeys::instance();
    if (!controls().contains(widget)) {
        controls().insert(widget);
        QObject::connect(widget, &QObject::destroyed, [](QObject *gone) { controls().remove(gone); });
    }
    widget->setProperty(kRoleProperty, int(role));
    if (!name.isEmpty())
        widget->setAccessibleName(name);
    widget->setFocusPolicy(role != ControlRole::ListItem && tabStop ? Qt::TabFocus : Qt::NoFocus);
    widget->installEventFilter(&keys);
    // An interface made before makes way for the control's: a label's, which its text made, or any
    // one a reader asked for.
    if (QAccessible::isActive() || qobject_cast<QLabel *>(widget)) {
        if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
            made && made->role() != readerRole(role))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

void focusRowsOf(QAbstractScrollArea *box) {
    ControlKeys::instance().followList(box);
}

void announce(QWidget *source, const QString &text) {
    source->setAccessibleDescription(text);
    QAccessibleEvent alert(source, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(source, text);
    QAccessible::updateAccessibility(&announcement);
#endif
}

} // namespace velmora
