#pragma once

// Single-line and multi-line edits. Both send EN_CHANGE when their text
// changes (also when set in code), EN_SETFOCUS and EN_KILLFOCUS.

#include <QLineEdit>
#include <QPlainTextEdit>

#include <string>

class CEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CEdit(QWidget* parent = nullptr);
    void SetPassword(bool password) { setEchoMode(password ? Password : Normal); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    void SetLimitText(int maxChars) { setMaxLength(maxChars); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class CMultiEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CMultiEdit(QWidget* parent = nullptr);
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
};
