/*
 * Turns Qt text changes, and for CEdit focus changes, into notifications to the owner window. The
 * base class handles each focus event first, so the window hears of it afterwards.
 */
#include "kit/edit.h"

#include "kit/controlutil.h"
#include "kit/types.h"

CEdit::CEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { kit::NotifyOwner(this, EN_CHANGE); });
}

void CEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    kit::NotifyOwner(this, EN_SETFOCUS);
}

void CEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    kit::NotifyOwner(this, EN_KILLFOCUS);
}

CMultiEdit::CMultiEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] { kit::NotifyOwner(this, EN_CHANGE); });
}
