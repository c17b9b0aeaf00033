#pragma once
// The one kit every window builds its controls with: named widgets,
// model-bound text boxes, and updates that leave unchanged controls alone
// (so a box being typed in keeps its caret).

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QString>
#include <QStyle>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>

namespace kvb::ui {

// Creates a child widget of type T (parent may be null for a widget a layout
// will take) and gives it its objectName.
template <typename T, typename... Args>
T* Named(QWidget* parent, const QString& name, Args&&... args)
{
    T* w = new T(std::forward<Args>(args)..., parent);
    if (!name.isEmpty())
        w->setObjectName(name);
    return w;
}

inline QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

inline QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text)
{
    return Named<QLabel>(parent, name, text);
}

// A one-line label that takes the room its layout gives it and never asks
// for more: a text that does not fit is cut with an ellipsis, and the whole
// text is its tool tip. text() is always the whole text.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override
    {
        const QSize full = QLabel::minimumSizeHint();
        return {fontMetrics().horizontalAdvance(QStringLiteral("W...")), full.height()};
    }
    void setWholeText(const QString& text)
    {
        if (QLabel::text() == text)
            return;
        setText(text);
        setToolTip(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect room = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
        style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                              shown, foregroundRole());
    }
};

inline QLineEdit* makeEdit(QWidget* parent, const QString& name, const QString& text,
                           int width = 40)
{
    auto* edit = Named<QLineEdit>(parent, name, text);
    edit->setFixedWidth(width);
    return edit;
}

inline QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                               std::function<void()> onClick)
{
    auto* button = Named<QPushButton>(parent, name, caption);
    QObject::connect(button, &QPushButton::clicked, parent, [onClick] { onClick(); });
    return button;
}

inline QCheckBox* makeCheck(QWidget* parent, const QString& name, const QString& caption,
                            std::function<void(bool)> onClick)
{
    auto* box = Named<QCheckBox>(parent, name, caption);
    QObject::connect(box, &QCheckBox::clicked, parent, [onClick](bool on) { onClick(on); });
    return box;
}

inline QGroupBox* makeFrame(QWidget* parent, const QString& name, const QString& caption)
{
    return Named<QGroupBox>(parent, name, caption);
}

inline QLabel* makeLamp(QWidget* parent, const QString& name)
{
    auto* lamp = Named<QLabel>(parent, name);
    lamp->setFixedSize(14, 14);
    return lamp;
}

// Paints a box on its window's background rather than the editable boxes'
// white. The colour is taken when the box is polished, once the
// application's style has settled its palette, and again when the style
// changes.
class ReadOnlyLook : public QObject {
public:
    explicit ReadOnlyLook(QWidget* box) : QObject(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) {
            auto* box = static_cast<QWidget*>(watched);
            QPalette palette = box->palette();
            palette.setColor(QPalette::Base, palette.color(QPalette::Window));
            box->setPalette(palette);
        }
        return QObject::eventFilter(watched, event);
    }
};

// A box that shows a value the user cannot type over looks so: read-only,
// out of the focus chain, on the window's background.
inline void showReadOnly(QLineEdit* edit)
{
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    new ReadOnlyLook(edit);
}

// Binds a box's edits to a model text.
inline void bindText(QLineEdit* edit, std::string& target)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [&target](const QString& text) { target = text.toStdString(); });
}

inline void setEdit(QLineEdit* edit, const std::string& text)
{
    const QString value = qs(text);
    if (edit->text() != value) {
        QSignalBlocker block(edit);
        edit->setText(value);
    }
}

inline void setLabel(QLabel* label, const std::string& text)
{
    const QString value = qs(text);
    if (label->text() != value)
        label->setText(value);
}

inline void setCheck(QCheckBox* box, bool on)
{
    if (box->isChecked() != on) {
        QSignalBlocker block(box);
        box->setChecked(on);
    }
}

// Sees every event of the widget it watches and lets it go on.
class EventHook : public QObject {
public:
    EventHook(QWidget* watched, std::function<void(QEvent*)> seen)
        : QObject(watched), seen_(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        seen_(event);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QEvent*)> seen_;
};

// Runs a function when the widget is clicked.
inline void onClick(QWidget* widget, std::function<void()> clicked)
{
    new EventHook(widget, [clicked = std::move(clicked)](QEvent* event) {
        if (event->type() == QEvent::MouseButtonRelease)
            clicked();
    });
}

// Runs a function when the box loses the focus to another control: not
// for Return, not while its own context menu is open, and not when only its
// window goes to the background.
inline void onLostFocus(QWidget* box, std::function<void()> lost)
{
    new EventHook(box, [lost = std::move(lost)](QEvent* event) {
        if (event->type() != QEvent::FocusOut)
            return;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            lost();
    });
}

}  // namespace kvb::ui
