#pragma once

// An image list: images of one size, by index, filled from the program's
// bitmaps (a strip is cut into images of the list's width).

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <vector>

class CImageList {
public:
    CImageList() = default;
    void Create(int cx, int cy);
    bool IsCreated() const { return m_cx > 0; }
    // Adds the images of a bitmap; mask: the colour shown transparent (an
    // invalid colour for none). Returns the index of the first image added,
    // or -1.
    int Add(const QPixmap& bitmap, const QColor& mask = QColor());
    int Add(int bitmapResource, const QColor& mask = QColor());
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // The image as an icon, the same shared icon each time (a tree gives one
    // to each of thousands of items).
    QIcon Icon(int index) const;
    void DeleteImageList()
    {
        m_images.clear();
        m_icons.clear();
    }
    QSize ImageSize() const { return QSize(m_cx, m_cy); }

private:
    int m_cx = 0;
    int m_cy = 0;
    std::vector<QPixmap> m_images;
    std::vector<QIcon> m_icons; // the icon of each image, null for a null image
};
