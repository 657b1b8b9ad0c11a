#pragma once

// A popup menu built in code. TrackPopupMenu shows it at a screen point and
// sends the chosen item's id to the owner window as a command, or returns it
// (returnCommand); 0 when nothing was chosen. Tests answer it through the
// kit's test responder.

#include <QPoint>

#include <memory>
#include <string>
#include <vector>

class CUIWnd;

enum : unsigned {
    MF_STRING = 0x0,
    MF_GRAYED = 0x1,
    MF_DISABLED = 0x2,
    MF_CHECKED = 0x8,
    MF_SEPARATOR = 0x800,
};

class CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    ~CMenu();

    void CreatePopupMenu() { m_items.clear(); }
    void AppendMenu(unsigned flags, int id = 0, const std::string& text = std::string());
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }

    int TrackPopupMenu(const QPoint& screenPos, CUIWnd* owner, bool returnCommand = false) const;

private:
    struct Item {
        unsigned flags = 0;
        int id = 0;
        std::string text;
    };
    void Flatten(std::vector<std::string>& texts, std::vector<int>& ids, std::vector<bool>& enabled) const;
    std::vector<Item> m_items;
};
