/*
 * Keeps menu items in a list and, when tracked, turns them into a QMenu or puts them to the test
 * responder. Both ways end in one chosen id, 0 for none, which goes to the owner as a command
 * unless the caller asked only for the return value. A responder with real loops still gets the
 * menu shown and driven, and its outcome recorded.
 */
#include "kit/menu.h"

#include "kit/controlutil.h"
#include "kit/seams.h"
#include "kit/testresponder.h"
#include "kit/uiwnd.h"

#include <QMenu>
#include <QPointer>

CMenu::~CMenu() = default;

void CMenu::AppendMenu(unsigned flags, int id, const std::string& text)
{
    Item item;
    item.flags = flags;
    item.id = id;
    item.text = text;
    m_items.push_back(std::move(item));
}

void CMenu::Flatten(std::vector<std::string>& texts, std::vector<int>& ids, std::vector<bool>& enabled) const
{
    for (const Item& item : m_items) {
        // Skipped in all three lists, so that one index names the same item in each.
        if (item.flags & MF_SEPARATOR)
            continue;
        texts.push_back(item.text);
        ids.push_back(item.id);
        enabled.push_back(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    }
}

int CMenu::TrackPopupMenu(const QPoint& screenPos, CUIWnd* owner, bool returnCommand) const
{
    int chosen = 0;
    // The loop may delete the owner (a card, an icon's page).
    QPointer<CUIWnd> pOwner(owner);
    kit::TestResponder* r = kit::TestResponder::Get();
    std::vector<std::string> texts;
    std::vector<int> ids;
    std::vector<bool> enabled;
    if (r)
        Flatten(texts, ids, enabled);
    if (r && !r->RealLoops()) {
        chosen = r->ChooseMenu(texts, ids, enabled);
    } else {
        // Not a child of the owner, which a push handled in the menu's loop
        // may delete.
        QPointer<QMenu> menu = new QMenu(kit::ModalParent(owner));
        std::vector<std::pair<QAction*, int>> actions;
        std::string chosenText;
        std::function<void(QMenu&, const CMenu&)> build = [&](QMenu& m, const CMenu& src) {
            for (const Item& item : src.m_items) {
                if (item.flags & MF_SEPARATOR) {
                    m.addSeparator();
                } else {
                    QAction* a = m.addAction(kit::Q(item.text));
                    a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
                    if (item.flags & MF_CHECKED) {
                        a->setCheckable(true);
                        a->setChecked(true);
                    }
                    actions.emplace_back(a, item.id);
                }
            }
        };
        build(*menu, *this);
        // Arranged before exec, which does not return until the menu closes.
        if (r)
            kit::DriveWhenRunning(menu);
        QAction* picked = nullptr;
        {
            const kit::ModalScope modal;
            picked = menu->exec(screenPos);
        }
        // The menu's parent may have gone during the loop and taken the menu and its actions
        // along; picked would then dangle, so it is read only while the menu lives, and chosen
        // stays 0 otherwise.
        if (menu) {
            for (const auto& [action, id] : actions)
                if (picked && action == picked) {
                    chosen = id;
                    chosenText = kit::ToUtf8(picked->text());
                }
            delete menu.data();
        }
        if (r)
            r->RecordMenu(texts, ids, chosenText);
    }
    // An item with id 0 counts as no choice. If the owner died in the loop, the id is still
    // returned but sent nowhere.
    if (chosen != 0 && !returnCommand && pOwner)
        pOwner->SendCommand(chosen);
    return chosen;
}
