/*
 * Common services for the kit's controls: ids, notices to the owning window, the text of whichever
 * widget is given, images from the resources and tool tips. A notice climbs from the control to
 * the nearest CUIWnd above it and carries the control's id. Strings are UTF-8 on the program's
 * side; Q and ToUtf8 convert them where they meet Qt.
 */
#include "kit/controlutil.h"

#include "kit/uiwnd.h"
#include "res/resourcenames.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <unordered_map>

namespace kit {

Qt::WindowFlags DialogFlags()
{
    // With the customize hint the title bar has just what is listed: the title and a close button.
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

QString Q(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToUtf8(const QString& text)
{
    return text.toStdString();
}

int ControlId(const QWidget* control)
{
    if (!control)
        return 0;
    // An id set with SetControlId goes before the one found by object name, even when it is 0. A
    // name the lookup answers with a negative number gives 0.
    const QVariant v = control->property("ctrlId");
    if (v.isValid())
        return v.toInt();
    const int id = ResourceIdByName(control->objectName().toUtf8().constData());
    return id < 0 ? 0 : id;
}

void SetControlId(QWidget* control, int id)
{
    control->setProperty("ctrlId", id);
}

CUIWnd* OwnerWindow(const QWidget* control)
{
    // The climb starts at the parent, so a control that is itself a CUIWnd is not its own owner.
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* wnd = qobject_cast<CUIWnd*>(w))
            return wnd;
    return nullptr;
}

void NotifyOwner(QWidget* control, int code)
{
    NotifyInfo info;
    info.code = code;
    NotifyOwner(control, info);
}

void NotifyOwner(QWidget* control, NotifyInfo info)
{
    CUIWnd* owner = OwnerWindow(control);
    if (!owner)
        return;
    // Replaces whatever id the caller put in; a control without an owner has returned before this.
    info.id = ControlId(control);
    owner->SendNotify(info);
}

std::string WidgetText(const QWidget* widget)
{
    if (!widget)
        return std::string();
    if (auto* e = qobject_cast<const QLineEdit*>(widget))
        return ToUtf8(e->text());
    if (auto* e = qobject_cast<const QPlainTextEdit*>(widget))
        return ToUtf8(e->toPlainText());
    if (auto* e = qobject_cast<const QTextEdit*>(widget))
        return ToUtf8(e->toPlainText());
    if (auto* l = qobject_cast<const QLabel*>(widget))
        return ToUtf8(l->text());
    if (auto* b = qobject_cast<const QAbstractButton*>(widget))
        return ToUtf8(b->text());
    if (auto* c = qobject_cast<const QComboBox*>(widget))
        return ToUtf8(c->currentText());
    if (auto* d = qobject_cast<const QDateTimeEdit*>(widget))
        return ToUtf8(d->text());
    // A widget of none of these kinds gives its window title, which is also what SetWidgetText
    // sets for it.
    return ToUtf8(widget->windowTitle());
}

void SetWidgetText(QWidget* widget, const std::string& text)
{
    if (!widget)
        return;
    const QString t = Q(text);
    if (auto* e = qobject_cast<QLineEdit*>(widget)) {
        e->setText(t);
        // setText leaves the cursor at the end; back at 0, a text longer than the field shows its
        // beginning.
        e->setCursorPosition(0);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(widget))
        e->setPlainText(t);
    else if (auto* e = qobject_cast<QTextEdit*>(widget))
        e->setPlainText(t);
    else if (auto* l = qobject_cast<QLabel*>(widget)) {
        // Texts of the server, a file or a user: never markup.
        l->setTextFormat(Qt::PlainText);
        if (l->text() != t)
            l->setText(t);
    } else if (auto* b = qobject_cast<QAbstractButton*>(widget))
        b->setText(t);
    else if (auto* c = qobject_cast<QComboBox*>(widget)) {
        // A combo without an edit can only select: a text not in its list clears the selection.
        if (c->isEditable())
            c->setEditText(t);
        else
            c->setCurrentIndex(c->findText(t));
    } else
        widget->setWindowTitle(t);
}

QPixmap LoadBitmap(int resourceNumber)
{
    return LoadImageFile(std::to_string(resourceNumber) + ".png");
}

const QPixmap& CachedBitmap(int resourceNumber)
{
    // The map is never freed, so no pixmap is destroyed at exit after the application object has
    // gone. The references handed out stay valid, as an unordered_map does not move its elements
    // when it grows. A failed load is kept too, as a null pixmap, and is not tried again.
    static auto* const loaded = new std::unordered_map<int, QPixmap>;
    auto it = loaded->find(resourceNumber);
    if (it == loaded->end())
        it = loaded->emplace(resourceNumber, LoadBitmap(resourceNumber)).first;
    return it->second;
}

QPixmap LoadImageFile(const std::string& fileName)
{
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a GUI application the ratio counts as 1, which selects the ordinary image.
    return LoadImageFile(fileName, app ? app->devicePixelRatio() : 1.0);
}

QPixmap LoadImageFile(const std::string& fileName, qreal devicePixelRatio)
{
    QString name = Q(fileName);
    // "logo.bmp" is looked up as ":/images/logo.png".
    if (name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        name = name.left(name.size() - 4) + QLatin1String(".png");
    const QString path = QLatin1String(":/images/") + name;
    // Any ratio above 1 takes the double-size image, 1.5 as well. It is marked as ratio 2, so 64
    // pixels are laid out as 32; without such an image the ordinary one is used.
    if (devicePixelRatio > 1.0 && name.endsWith(QLatin1String(".png"))) {
        const QString path2x = path.left(path.size() - 4) + QLatin1String("@2x.png");
        if (QFile::exists(path2x)) {
            QPixmap pm(path2x);
            pm.setDevicePixelRatio(2.0);
            return pm;
        }
    }
    if (!QFile::exists(path))
        return QPixmap();
    return QPixmap(path);
}

void SetToolTip(QWidget* widget, const std::string& text, int maxWidth)
{
    // The text HTML-escaped, each line end a <br>, made up in UTF-8 and
    // converted once.
    std::string html = maxWidth > 0 ? "<table width=\"" + std::to_string(maxWidth) + "\"><tr><td>"
                                    : std::string("<p style=\"white-space:pre\">");
    html.reserve(html.size() + text.size() + text.size() / 8 + 32);
    std::size_t plain = 0; // where the text not yet copied starts
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* escaped = nullptr;
        switch (text[i]) {
        case '&':
            escaped = "&amp;";
            break;
        case '<':
            escaped = "&lt;";
            break;
        case '>':
            escaped = "&gt;";
            break;
        case '"':
            escaped = "&quot;";
            break;
        case '\n':
            escaped = "<br>";
            break;
        case '\r':
            // A CR LF pair makes one break: in "a\r\nb", i is 1, "a" and the break are appended, i
            // moves to 2 and plain to 3, the "b". A lone CR stays in the text as it is.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                html.append(text, plain, i - plain).append("<br>");
                plain = ++i + 1;
            }
            continue;
        default:
            continue;
        }
        html.append(text, plain, i - plain).append(escaped);
        plain = i + 1;
    }
    // Appends what follows the last replaced character; when nothing does, plain equals the size
    // and an empty piece is added.
    html.append(text, plain, std::string::npos);
    html += maxWidth > 0 ? "</td></tr></table>" : "</p>";
    const QString tip = Q(html);
    // Cards fill their icons again with every position report: the same
    // tip is not set again.
    if (widget->toolTip() != tip)
        widget->setToolTip(tip);
}

void LeavePolishToFirstShow(QWidget* widget)
{
    // Qt queues a polish request for each new widget but also polishes it when it is first shown,
    // so the queued one can go. The children have requests of their own.
    QCoreApplication::removePostedEvents(widget, QEvent::PolishRequest);
    for (QWidget* w : widget->findChildren<QWidget*>())
        QCoreApplication::removePostedEvents(w, QEvent::PolishRequest);
}

} // namespace kit
