#pragma once

// Push and bitmap buttons, check boxes, radios and image radios of the skin.
// Each sends BN_CLICKED to its window when clicked.

#include <QCheckBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <string>

class CButton : public QPushButton {
    Q_OBJECT
public:
    explicit CButton(QWidget* parent = nullptr);
    // A bitmap button shows this image (by resource file name) in place of text.
    void SetBitmap(const std::string& imageFile);

protected:
    // A picture fills the button: its focus is drawn over it.
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bPicture = false;
};

class CCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CCheckBox(QWidget* parent = nullptr);
    bool GetCheck() const { return isChecked(); }
    void SetCheck(bool checked) { setChecked(checked); }
    // A bitmap check box shows this image (by resource file name) in place of
    // its box and text, in every state.
    void SetBitmap(const std::string& imageFile);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QPixmap m_bitmap;
};

class CRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit CRadioButton(QWidget* parent = nullptr);
    bool GetCheck() const { return isChecked(); }
    // Unchecking works also when the radio is the checked one of its group.
    void SetCheck(bool checked);
};

// A radio drawn as an image with its caption below (the menu buttons).
class CImageRadio : public QToolButton {
    Q_OBJECT
public:
    explicit CImageRadio(QWidget* parent = nullptr);
    bool GetCheck() const { return isChecked(); }
    void SetCheck(bool checked);
    void SetBitmap(const std::string& imageFile);

protected:
    void paintEvent(QPaintEvent* event) override;
};
