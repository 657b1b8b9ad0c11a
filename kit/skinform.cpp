/*
 * Reads a .ui form into a tree of widgets and properties, then makes real widgets from that tree
 * as often as asked. Read accepts a narrow subset of the format and gives null at the first thing
 * outside it, so a form is taken whole or not at all. Build makes the top widget and its controls,
 * while BuildControls puts the controls into an existing window and hands back the top's size and
 * title. Both go through BuildWidget, which gets each widget from the caller's make function and
 * sets its properties before making its children.
 */
#include "kit/skinform.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QRect>
#include <QSet>
#include <QWidget>
#include <QXmlStreamReader>

namespace {

// The control kinds a plain skin may hold: QUiLoader sets their properties
// and nothing more (no items, columns or pages of their own to read).
bool PlainClass(QStringView className)
{
    // Built once, on the first call. QWidget is not in it, so a plain container nested inside the
    // form makes the whole form refused.
    static const QSet<QString> classes = {
        QStringLiteral("CStatic"),
        QStringLiteral("QLabel"),
        QStringLiteral("CWLPicture"),
        QStringLiteral("CProgressCtrl"),
        QStringLiteral("QProgressBar"),
        QStringLiteral("CButton"),
        QStringLiteral("QPushButton"),
        QStringLiteral("CCheckBox"),
        QStringLiteral("QCheckBox"),
        QStringLiteral("CRadioButton"),
        QStringLiteral("QRadioButton"),
        QStringLiteral("CImageRadio"),
        QStringLiteral("QToolButton"),
        QStringLiteral("CEdit"),
        QStringLiteral("QLineEdit"),
    };
    return classes.contains(className.toString());
}

// An element with no content (<resources/>, <connections/>).
bool SkipEmpty(QXmlStreamReader& xml)
{
    // Blanks and comments are passed over; a child element means there is something here that this
    // reader would lose, so the form is refused.
    while (xml.readNext() != QXmlStreamReader::EndElement) {
        if (xml.hasError() || xml.tokenType() == QXmlStreamReader::StartElement)
            return false;
    }
    return true;
}

// Leaves the reader on the element's end, so the caller can go on to the next sibling. Blanks
// around the number are allowed; "12.5" or an empty element fails.
bool ReadInt(QXmlStreamReader& xml, int& value)
{
    bool ok = false;
    value = xml.readElementText().trimmed().toInt(&ok);
    return ok;
}

bool ReadRect(QXmlStreamReader& xml, QRect& rect)
{
    // The fields may come in any order and a missing one stays 0: x 10 and width 50 alone give
    // QRect(10, 0, 50, 0).
    int x = 0, y = 0, width = 0, height = 0;
    while (xml.readNextStartElement()) {
        const QStringView n = xml.name();
        int* field = n == QLatin1String("x") ? &x
            : n == QLatin1String("y")        ? &y
            : n == QLatin1String("width")    ? &width
            : n == QLatin1String("height")   ? &height
                                             : nullptr;
        if (!field || !ReadInt(xml, *field))
            return false;
    }
    rect = QRect(x, y, width, height);
    return !xml.hasError();
}

// The key of an enumeration value without its scope, as QUiLoader reads it
// ("QFrame::NoFrame" is "NoFrame").
QByteArray EnumKey(const QString& text)
{
    // With no scope at all both searches give -1, and mid(0) keeps the whole text.
    qsizetype scope = text.lastIndexOf(QLatin1Char(':'));
    if (scope < 0)
        scope = text.lastIndexOf(QLatin1Char('.'));
    return text.mid(scope + 1).toUtf8();
}

} // namespace

// Gives null for broken XML as well as for a form that is not plain. The order of the sections
// does not matter, but there must be exactly one top widget, of class QWidget; a second one falls
// through to the refusal at the end.
std::unique_ptr<CSkinForm> CSkinForm::Read(const QByteArray& bytes)
{
    auto form = std::make_unique<CSkinForm>();
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("ui"))
        return nullptr;
    bool top = false;
    while (xml.readNextStartElement()) {
        const QStringView n = xml.name();
        if (n == QLatin1String("class")) {
            xml.skipCurrentElement();
        } else if (n == QLatin1String("widget") && !top) {
            top = true;
            if (!ReadWidget(xml, form->m_top) || form->m_top.className != QLatin1String("QWidget"))
                return nullptr;
        } else if (n == QLatin1String("resources") || n == QLatin1String("connections")) {
            if (!SkipEmpty(xml))
                return nullptr;
        } else if (n == QLatin1String("tabstops")) {
            // The window puts its controls in this order once they are in
            // place (CSkinLoader::ReadTabStops).
            xml.skipCurrentElement();
        } else {
            return nullptr;
        }
    }
    // The loop also stops on a parse error, so the error has to be asked for separately from a
    // normal end.
    if (!top || xml.hasError())
        return nullptr;
    return form;
}

// Calls itself for nested widgets and returns with the reader on this widget's end element, which
// the caller's loop relies on. Anything but a property or a widget, such as a layout, refuses the
// form.
bool CSkinForm::ReadWidget(QXmlStreamReader& xml, Widget& widget)
{
    widget.className = xml.attributes().value(QLatin1String("class")).toString();
    widget.name = xml.attributes().value(QLatin1String("name")).toString();
    while (xml.readNextStartElement()) {
        const QStringView n = xml.name();
        if (n == QLatin1String("property")) {
            Property property;
            if (!ReadProperty(xml, property))
                return false;
            widget.properties.push_back(std::move(property));
        } else if (n == QLatin1String("widget")) {
            Widget child;
            // The class is checked after the read because ReadWidget is what fills it in. The top
            // widget does not pass here; Read checks its class.
            if (!ReadWidget(xml, child) || !PlainClass(child.className))
                return false;
            widget.children.push_back(std::move(child));
        } else {
            return false;
        }
    }
    return !xml.hasError();
}

bool CSkinForm::ReadProperty(QXmlStreamReader& xml, Property& property)
{
    property.name = xml.attributes().value(QLatin1String("name")).toUtf8();
    // A label's buddy is set once the whole form is made: not plain.
    if (property.name.isEmpty() || property.name == "buddy")
        return false;
    if (!xml.readNextStartElement())
        return false;
    // This is a view into the reader's current token, so each branch compares it before reading
    // on.
    const QStringView kind = xml.name();
    if (kind == QLatin1String("string")) {
        property.value = xml.readElementText();
    } else if (kind == QLatin1String("bool")) {
        // Any text other than "true" counts as false and is not an error.
        property.value = xml.readElementText().trimmed() == QLatin1String("true");
    } else if (kind == QLatin1String("number")) {
        int n = 0;
        if (!ReadInt(xml, n))
            return false;
        property.value = n;
    } else if (kind == QLatin1String("rect")) {
        QRect rect;
        if (!ReadRect(xml, rect))
            return false;
        property.value = rect;
    } else if (kind == QLatin1String("set") || kind == QLatin1String("enum")) {
        // Kept as text with its kind, since the number behind a key is known only once the widget
        // and its meta-object exist.
        property.kind = kind == QLatin1String("set") ? Property::Kind::Set : Property::Kind::Enum;
        property.value = xml.readElementText().trimmed();
    } else {
        return false;
    }
    // One value in a property.
    if (xml.readNextStartElement())
        return false;
    return !xml.hasError();
}

// Both size and title must be valid pointers; they are written only on success. A top property
// that could not be carried over to the window gives false before any control is made, while a
// style sheet is accepted but not applied or reported.
bool CSkinForm::BuildControls(
    const MakeWidget& make, QWidget* window, const LeaveOut& leaveOut, QSize* size, QString* title) const
{
    QSize topSize;
    QString topTitle;
    for (const Property& property : m_top.properties) {
        if (property.name == "geometry" && property.kind == Property::Kind::Value)
            topSize = property.value.toRect().size();
        else if (property.name == "windowTitle" && property.kind == Property::Kind::Value)
            topTitle = property.value.toString();
        else if (property.name != "styleSheet")
            return false;
    }
    std::vector<QWidget*> made;
    for (const Widget& child : m_top.children) {
        if (leaveOut && leaveOut(child.name, child.ControlId()))
            continue;
        // Passing false for top makes these controls take their full geometry, position included,
        // and means leaveOut is not asked about their own children.
        QWidget* w = BuildWidget(child, make, leaveOut, window, false);
        if (!w) {
            // Nothing is left of a build that failed.
            for (QWidget* m : made)
                delete m;
            return false;
        }
        made.push_back(w);
    }
    *size = topSize;
    *title = topTitle;
    return true;
}

// Read from the form's data, so that leaveOut can decide on a control before it is made. Gives 0
// when the control has no ctrlId.
int CSkinForm::Widget::ControlId() const
{
    for (const Property& property : properties)
        if (property.name == "ctrlId")
            return property.value.toInt();
    return 0;
}

QWidget* CSkinForm::Build(const MakeWidget& make, QWidget* parent, const LeaveOut& leaveOut) const
{
    return BuildWidget(m_top, make, leaveOut, parent, true);
}

QWidget* CSkinForm::BuildWidget(
    const Widget& widget, const MakeWidget& make, const LeaveOut& leaveOut, QWidget* parent, bool top)
{
    QWidget* w = make(widget.className, parent, widget.name);
    if (!w)
        return nullptr;
    w->setObjectName(widget.name);
    // Applied in the order of the form, so where two properties affect each other the later one
    // wins.
    for (const Property& property : widget.properties)
        ApplyProperty(w, property, top);
    for (const Widget& child : widget.children) {
        // Asked only for direct children of the top; a control that is left out takes its whole
        // subtree with it.
        if (top && leaveOut && leaveOut(child.name, child.ControlId()))
            continue;
        if (!BuildWidget(child, make, leaveOut, w, false)) {
            // Deleted with what it holds so far.
            delete w;
            return nullptr;
        }
    }
    return w;
}

void CSkinForm::ApplyProperty(QWidget* w, const Property& property, bool top)
{
    if (property.kind == Property::Kind::Value) {
        // The top widget keeps its place: it takes the size of its geometry.
        if (top && property.name == "geometry")
            w->resize(property.value.toRect().size());
        else
            w->setProperty(property.name.constData(), property.value);
        return;
    }
    // A set or an enumeration is read by the property's own enumerator; a
    // key it does not know leaves the property as it is.
    const QMetaObject* meta = w->metaObject();
    const int index = meta->indexOfProperty(property.name.constData());
    if (index < 0)
        return;
    const QMetaEnum e = meta->property(index).enumerator();
    bool ok = false;
    const QString text = property.value.toString();
    // A set goes in whole, because EnumKey cuts at the last scope and would turn
    // "Qt::AlignLeft|Qt::AlignTop" into "AlignTop" alone.
    const int value = property.kind == Property::Kind::Set ? e.keysToValue(text.toUtf8().constData(), &ok)
                                                           : e.keyToValue(EnumKey(text).constData(), &ok);
    if (ok)
        w->setProperty(property.name.constData(), value);
}
