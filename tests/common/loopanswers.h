#pragma once

// Answers a test gives in a real loop, with the mouse as the user would.

#include "kit/controlutil.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include <string>

namespace testloops {

// Clicks the menu's item of that text; false, the menu left open, when it
// has none.
inline bool ClickMenuItem(QMenu& menu, const std::string& text)
{
    for (QAction* a : menu.actions())
        if (kit::ToUtf8(a->text()) == text) {
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(a).center());
            return true;
        }
    return false;
}

// Clicks the box's "确定": its accept button, or its first when it has none.
inline void ClickOk(QMessageBox& box)
{
    QAbstractButton* ok = box.buttons().front();
    for (QAbstractButton* b : box.buttons())
        if (box.buttonRole(b) == QMessageBox::AcceptRole)
            ok = b;
    QTest::mouseClick(ok, Qt::LeftButton);
}

} // namespace testloops
