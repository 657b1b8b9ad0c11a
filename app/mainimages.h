#pragma once

// The images of the main window's pages: the group icons of g_ImageList, the
// vehicle management tree's strip and the vehicle icons.

#include "kit/imagelist.h"

#include <QPixmap>

#include <array>

class MainImages {
public:
    // Loads every image; a missing one leaves its place empty.
    void Load();

    // The vehicle management tree's images (bitmap 182).
    const CImageList& TreeImages() const { return m_imgTree; }
    // The vehicle icon images, bitmaps 179, 176, 173, 178, 181, 180, 177,
    // 199, 196, 193, 198, 201, 200, 197 in this order.
    const std::array<QPixmap, 14>& VehicleIcons() const { return m_bmpIcons; }

private:
    CImageList m_imgTree;
    std::array<QPixmap, 14> m_bmpIcons;
};
