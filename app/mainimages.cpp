#include "app/mainimages.h"

#include "app/groupicons.h"
#include "kit/controlutil.h"

#include <QColor>

namespace {

// Bitmaps of m_bmpIcons, in order.
constexpr int kIconBitmaps[14] = { 179, 176, 173, 178, 181, 180, 177, 199, 196, 193, 198, 201, 200, 197 };

// Bitmaps of g_ImageList, in order.
constexpr int kGroupIcons[5] = { 168, 169, 170, 171, 172 };

} // namespace

void MainImages::Load()
{
    m_imgTree.Create(16, 16);
    m_imgTree.Add(182, QColor(Qt::black));
    // A missing image leaves its place empty; nothing fails.
    g_ImageList.Create(16, 16);
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    for (int icon : kGroupIcons)
        if (g_ImageList.Add(icon) < 0)
            g_ImageList.Add(blank);
    for (std::size_t i = 0; i < m_bmpIcons.size(); ++i)
        m_bmpIcons[i] = kit::LoadBitmap(kIconBitmaps[i]);
}
