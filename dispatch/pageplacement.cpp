/*
 * Works out margins from the skin's design size and reapplies them to the page's present size.
 */
#include "dispatch/pageplacement.h"

#include "kit/uiwnd.h"

CRect StretchedWithPage(const CUIWnd& page, int placeholderId)
{
    const QWidget* placeholder = page.GetDlgItem(placeholderId);
    if (!placeholder)
        return page.GetClientRect();
    const QRect skin = placeholder->geometry();
    const QSize size = page.SkinSize();
    // A control ending at 980 in a skin 1000 wide keeps 20: on a page 1200 wide it ends at 1180.
    const int rightMargin = size.width() - (skin.x() + skin.width());
    const int bottomMargin = size.height() - (skin.y() + skin.height());
    return CRect(skin.x(), skin.y(), page.width() - rightMargin, page.height() - bottomMargin);
}
