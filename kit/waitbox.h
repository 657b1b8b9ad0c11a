#pragma once

// The small box over the window that posted while a post waits longer than a
// second: what is waited for (the request's name, or a count), the seconds
// waited, and "取消", which gives the wait up.

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

class CWaitBox : public QDialog {
    Q_OBJECT
public:
    explicit CWaitBox(QWidget* parent);

    // What is waited for, and the whole seconds waited.
    void Show(const std::string& text, int seconds);

    std::string Text() const;
    std::string SecondsText() const;
    QPushButton* CancelButton() const { return m_pCancel; }

    static constexpr int kCaptionHeight = 28;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_pText = nullptr;
    QLabel* m_pSeconds = nullptr;
    QPushButton* m_pCancel = nullptr;
};
