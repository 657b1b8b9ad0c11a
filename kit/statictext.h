#pragma once

// Statics of the skin (labels) and windowless pictures.

#include <QLabel>

#include <functional>
#include <string>

class QPainter;

class CStatic : public QLabel {
    Q_OBJECT
public:
    explicit CStatic(QWidget* parent = nullptr);
    // Paints the static with this routine in place of its text (owner draw).
    void SetOwnerDraw(std::function<void(QPainter&, const QRect&)> draw);
    // Clicks reach the window as BN_CLICKED when notify is on.
    void SetNotify(bool notify) { m_bNotify = notify; }
    bool GetNotify() const { return m_bNotify; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void(QPainter&, const QRect&)> m_draw;
    bool m_bNotify = false;
};

// A windowless picture: a bitmap in a hit rectangle.
class CWLPicture : public QLabel {
    Q_OBJECT
public:
    explicit CWLPicture(QWidget* parent = nullptr);
    void SetBitmap(const QPixmap& bitmap);
    void SetBitmapFile(const std::string& imageFile);
    bool HitTest(const QPoint& posInParent) const { return geometry().contains(posInParent); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
