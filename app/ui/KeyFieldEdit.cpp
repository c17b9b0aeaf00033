/*
 * Implements a QLineEdit that hands every typed character and every paste to its owner as signals
 * instead of inserting them. Keys become keyTyped codes. Context-menu, middle-click and
 * input-method text becomes pasteRequested. The owner applies its rules to the HexEdit from edit()
 * and shows the outcome with showEdit. Only navigation, copy, select-all and Delete reach
 * QLineEdit itself. A validator built from the owner's text rule, plus the maximum length, bounds
 * any edit the box still makes; such edits are reported through editedByItself, or through
 * deleteReleased for Delete.
 */
#include "app/ui/KeyFieldEdit.h"

#include "app/HexRowEditor.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QValidator>

#include <utility>

namespace kvb::ui {

namespace {

// Last line of defence: whatever edit the box makes by itself must leave a
// text the box's key rules would have produced.
class TextRuleValidator : public QValidator {
public:
    TextRuleValidator(std::function<bool(std::string_view)> accepts, QObject* parent)
        : QValidator(parent), accepts_(std::move(accepts))
    {
    }
    State validate(QString& input, int&) const override
    {
        // The rule sees the text as Latin-1 bytes; toLatin1 turns characters outside Latin-1 into
        // '?'.
        const QByteArray text = input.toLatin1();
        // There is no Intermediate state: a text the rule refuses is Invalid, so QLineEdit drops
        // the edit that produced it.
        return accepts_(std::string_view(text.data(), static_cast<size_t>(text.size())))
                   ? Acceptable
                   : Invalid;
    }

private:
    std::function<bool(std::string_view)> accepts_;
};

// These keys only move the caret or selection, or copy, so they leave the text unchanged and
// QLineEdit may handle them.
bool isNavigation(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll);
    }
}

}  // namespace

KeyFieldEdit::KeyFieldEdit(std::function<bool(std::string_view)> accepts, int maxDigits,
                           QWidget* parent)
    : QLineEdit(parent)
{
    setValidator(new TextRuleValidator(std::move(accepts), this));
    setAcceptDrops(false);
    setMaxLength(maxDigits);
    // textEdited fires only for user edits, not for setText. During a Delete it is muted, because
    // deleteReleased reports that case.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!deleting_)
            emit editedByItself();
    });
}

HexEdit KeyFieldEdit::edit() const
{
    // With no selection, the selection starts at the caret with length 0. With one, its start and
    // length replace those values, while the caret stays at QLineEdit's cursor, which can be at
    // either end.
    HexEdit e{text().toStdString(), cursorPosition(), cursorPosition(), 0};
    if (hasSelectedText()) {
        e.selStart = selectionStart();
        e.selLength = static_cast<int>(selectedText().size());
    }
    return e;
}

void KeyFieldEdit::showEdit(const HexEdit& e)
{
    // setText raises no textEdited, so showing the rules' result raises no editedByItself. It
    // moves the cursor to the end, so the caret is set again afterwards.
    setText(QString::fromStdString(e.text));
    setCursorPosition(e.caret);
}

void KeyFieldEdit::keyPressEvent(QKeyEvent* e)
{
    if (isNavigation(e)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Delete with no modifier is the one editing key QLineEdit applies itself. deleting_ keeps its
    // textEdited from also raising editedByItself.
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
        deleting_ = true;
        QLineEdit::keyPressEvent(e);
        deleting_ = false;
        return;
    }
    // Tab and Backtab are always ignored, so focus moves on. Return, Enter and Escape are ignored
    // only after leaveDialogKeys, so they reach the dialog; otherwise Escape goes to the rules as
    // kKeyEscape.
    const bool dialogKey = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ||
                           e->key() == Qt::Key_Escape;
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab ||
        (leaveDialogKeys_ && dialogKey)) {
        e->ignore();
        return;
    }
    // Backspace and Escape map to their constants, and a key that yields one character maps to
    // that character's code. Keys with no text keep 0; they are accepted but not reported.
    int key = 0;
    if (e->key() == Qt::Key_Backspace)
        key = kKeyBackspace;
    else if (e->key() == Qt::Key_Escape)
        key = kKeyEscape;
    else if (e->text().size() == 1)
        key = e->text().at(0).unicode();
    e->accept();
    if (key != 0)
        emit keyTyped(key);  // a keyboard paste arrives as a control character and is refused
}

void KeyFieldEdit::keyReleaseEvent(QKeyEvent* e)
{
    QLineEdit::keyReleaseEvent(e);
    // Auto-repeat releases are skipped, so holding Delete reports once, on the final release.
    if (e->key() == Qt::Key_Delete && !e->isAutoRepeat())
        emit deleteReleased();
}

void KeyFieldEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // The box's own menu: its paste goes through the key rules.
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"), this, &QLineEdit::copy);
    copy->setEnabled(hasSelectedText());
    QAction* paste = menu.addAction(
        tr("&Paste"), this, [this] { emit pasteRequested(QGuiApplication::clipboard()->text()); });
    // Paste is enabled whenever the clipboard holds text. The rules may still refuse that text
    // whole.
    paste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &QLineEdit::selectAll);
    menu.exec(e->globalPos());
}

void KeyFieldEdit::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle click's release is consumed even when the platform has no selection clipboard, so
    // QLineEdit never pastes by itself.
    if (e->button() == Qt::MiddleButton) {
        // The selection paste of X11 goes through the key rules as well.
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection())
            emit pasteRequested(clipboard->text(QClipboard::Selection));
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void KeyFieldEdit::inputMethodEvent(QInputMethodEvent* e)
{
    // Only committed text is forwarded. Because the event is accepted and not passed on, preedit
    // text is never shown in the box.
    if (!e->commitString().isEmpty())
        emit pasteRequested(e->commitString());
    e->accept();
}

}  // namespace kvb::ui
