/*
 * Wraps a Qt combo so that the owning window hears of the user's actions through CBN codes.
 * Selections are reported from activated, which Qt sends for a choice by the user; edits are
 * reported only while the edit has the focus and m_bSetting is off, so the methods that change the
 * content raise that flag meanwhile. The suggestion list is a separate window that takes no focus:
 * while it shows, the combo filters the events of the whole application, to serve the list's keys
 * and to notice when it must close.
 */
#include "kit/combobox.h"

#include "kit/controlutil.h"
#include "kit/types.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QWheelEvent>

CComboBox::CComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setMaxVisibleItems(20);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        NotifyInfo info;
        info.code = CBN_SELCHANGE;
        info.item = index;
        kit::NotifyOwner(this, info);
    });
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (!m_bSetting && lineEdit() && lineEdit()->hasFocus())
            kit::NotifyOwner(this, CBN_EDITCHANGE);
    });
}

CComboBox::~CComboBox()
{
    // The pop-up is created without a parent, so Qt does not delete it with the combo.
    delete m_pSuggest;
}

int CComboBox::AddString(const std::string& text)
{
    // The first item put into an empty combo can become the current one and change the edit's
    // text; the flag keeps that from being reported as typing.
    m_bSetting = true;
    addItem(kit::Q(text));
    m_bSetting = false;
    return count() - 1;
}

int CComboBox::AddStrings(const std::vector<std::string>& texts)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts)
        list.append(kit::Q(text));
    m_bSetting = true;
    addItems(list);
    m_bSetting = false;
    return texts.empty() ? -1 : count() - 1;
}

int CComboBox::DeleteString(int index)
{
    // An index outside the list gives -1; otherwise the result is the number of items left.
    if (index < 0 || index >= count())
        return -1;
    m_bSetting = true;
    removeItem(index);
    m_bSetting = false;
    return count();
}

void CComboBox::ResetContent()
{
    m_bSetting = true;
    clear();
    m_bSetting = false;
}

int CComboBox::SetCurSel(int index)
{
    // An index outside the list clears the selection: with 3 items, 3 becomes -1, which is also
    // returned.
    if (index < -1 || index >= count())
        index = -1;
    m_bSetting = true;
    setCurrentIndex(index);
    m_bSetting = false;
    return index;
}

std::string CComboBox::GetLBText(int index) const
{
    if (index < 0 || index >= count())
        return std::string();
    return kit::ToUtf8(itemText(index));
}

int CComboBox::FindStringExact(const std::string& text, int startAfter) const
{
    const QString t = kit::Q(text);
    // The search begins after startAfter and does not wrap round: 2 starts at item 3, -1 at item
    // 0. The whole text must match, but upper and lower case count as equal.
    for (int i = startAfter + 1; i < count(); ++i)
        if (itemText(i).compare(t, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::string CComboBox::GetWindowText() const
{
    return kit::ToUtf8(currentText());
}

void CComboBox::SetWindowText(const std::string& text)
{
    m_bSetting = true;
    // Without an edit the combo can show only its own items, so a text that is not among them
    // clears the selection.
    if (isEditable())
        setEditText(kit::Q(text));
    else
        setCurrentIndex(findText(kit::Q(text)));
    m_bSetting = false;
}

void CComboBox::wheelEvent(QWheelEvent* event)
{
    if (m_bSwallowWheel) {
        // An accepted event does not go on to the parent, so a scrolling area around the combo
        // stays still too.
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

void CComboBox::showPopup()
{
    // Sent before the list opens, so that the owner can still fill it.
    kit::NotifyOwner(this, CBN_DROPDOWN);
    QComboBox::showPopup();
}

void CComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // The flag is read and cleared at once: it holds back one CBN_SETFOCUS, that of the focus
    // coming back from the list, for which no CBN_KILLFOCUS was sent.
    const bool back = m_bPopupFocus;
    m_bPopupFocus = false;
    if (event->reason() != Qt::PopupFocusReason && !back)
        kit::NotifyOwner(this, CBN_SETFOCUS);
}

void CComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The focus that goes to the combo's own list stays with the combo.
    if (event->reason() == Qt::PopupFocusReason || (view() && view()->isVisible())) {
        m_bPopupFocus = true;
        return;
    }
    m_bPopupFocus = false;
    kit::NotifyOwner(this, CBN_KILLFOCUS);
}

void CComboBox::ShowSuggestions(const std::vector<std::string>& lines)
{
    if (lines.empty()) {
        HideSuggestions();
        return;
    }
    if (!m_pSuggest) {
        m_pSuggest = new QListWidget;
        m_pSuggest->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        m_pSuggest->setAttribute(Qt::WA_ShowWithoutActivating);
        m_pSuggest->setFocusPolicy(Qt::NoFocus);
        connect(m_pSuggest, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ChooseSuggestion(m_pSuggest->row(item)); });
    }
    // While it shows, the pop-up watches the whole program: the keys come to
    // the combo (its edit is reached through it), the clicks and the loss of
    // activation anywhere.
    if (!m_pSuggest->isVisible())
        qApp->installEventFilter(this);
    // Clearing also drops the chosen row, so Enter keeps the typed text until an arrow key picks a
    // line.
    m_pSuggest->clear();
    for (const std::string& line : lines)
        m_pSuggest->addItem(kit::Q(line));
    // At most 10 lines are in view: 25 lines in a font 16 high give 10 * 20 + 4 = 204 pixels.
    const int rows = std::min<int>(static_cast<int>(lines.size()), 10);
    m_pSuggest->resize(std::max(width(), 160), rows * (fontMetrics().height() + 4) + 4);
    m_pSuggest->move(mapToGlobal(QPoint(0, height())));
    m_pSuggest->show();
}

void CComboBox::HideSuggestions()
{
    if (m_pSuggest && m_pSuggest->isVisible()) {
        // Tied to the pop-up being visible, as the installation is tied to its being hidden, so
        // the two stay paired.
        qApp->removeEventFilter(this);
        m_pSuggest->hide();
    }
}

bool CComboBox::SuggestionsVisible() const
{
    return m_pSuggest && m_pSuggest->isVisible();
}

std::vector<std::string> CComboBox::Suggestions() const
{
    std::vector<std::string> lines;
    if (m_pSuggest)
        for (int i = 0; i < m_pSuggest->count(); ++i)
            lines.push_back(kit::ToUtf8(m_pSuggest->item(i)->text()));
    return lines;
}

void CComboBox::ChooseSuggestion(int index)
{
    if (!m_pSuggest || index < 0 || index >= m_pSuggest->count())
        return;
    const std::string text = kit::ToUtf8(m_pSuggest->item(index)->text());
    // The pop-up is closed and the text in place before the owner is told, so its handler reads
    // the new text. The index sent is that of the line in the pop-up, not of an item in the
    // combo's own list.
    HideSuggestions();
    SetWindowText(text);
    NotifyInfo info;
    info.code = CBN_SELCHANGE;
    info.item = index;
    kit::NotifyOwner(this, info);
}

bool CComboBox::OwnsWidget(const QObject* object) const
{
    // Clicks arrive at inner children such as the list's viewport, hence the climb through the
    // parents. The pop-up has no parent and is compared by itself.
    for (const QObject* o = object; o; o = o->parent())
        if (o == this || (m_pSuggest && o == m_pSuggest))
            return true;
    return false;
}

bool CComboBox::SuggestionKey(QKeyEvent* key)
{
    // No chosen row is -1: Down then gives 0, and so does Up. At the ends the choice stays where
    // it is; with 3 lines, Down on row 2 gives min(3, 2) = 2.
    const int row = m_pSuggest->currentRow();
    switch (key->key()) {
    case Qt::Key_Down:
        m_pSuggest->setCurrentRow(std::min(row + 1, m_pSuggest->count() - 1));
        return true;
    case Qt::Key_Up:
        m_pSuggest->setCurrentRow(std::max(row - 1, 0));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter takes the line chosen; without one the text stays as typed.
        if (row >= 0)
            ChooseSuggestion(row);
        else
            HideSuggestions();
        return true;
    case Qt::Key_Escape:
        HideSuggestions();
        return true;
    default:
        return false;
    }
}

bool CComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (!SuggestionsVisible())
        return QComboBox::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        // A key that the pop-up uses stops here; the others go on, so typing continues while it
        // shows.
        if ((watched == this || watched == lineEdit()) && SuggestionKey(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::ShortcutOverride:
        // Escape and Enter belong to the pop-up while it shows, not to the
        // window's default or cancel button.
        if (watched == this || watched == lineEdit()) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            // Accepting the override makes Qt deliver the key as an ordinary key press, which
            // SuggestionKey then handles.
            if (k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter)
                event->accept();
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        // The same press also passes through the filter for the window object, which is no widget.
        // Without the type test it would count as outside and close the pop-up before a line could
        // be chosen.
        if (watched->isWidgetType() && !OwnsWidget(watched))
            HideSuggestions();
        break;
    case QEvent::FocusOut:
        if (watched == this || watched == lineEdit())
            HideSuggestions();
        break;
    case QEvent::WindowDeactivate:
    case QEvent::WindowBlocked:
    case QEvent::Hide:
        // The filter sees the events of every window, the pop-up's own included; only those of the
        // combo's window, or the hiding of the combo itself, count.
        if (watched == window() || (event->type() == QEvent::Hide && watched == this))
            HideSuggestions();
        break;
    default:
        break;
    }
    return QComboBox::eventFilter(watched, event);
}
