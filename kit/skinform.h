#pragma once

// A skin file read once into its widgets and their properties, so that a
// window made again and again from the same skin (a task card for every task)
// is built without reading the XML each time. Only plain skins are taken:
// widgets of the simple control kinds with properties of plain values, as
// most skins are, with the tab stops that the window applies itself; any other
// skin (layouts, items, columns, fonts, connections, ...) is not, and goes through QUiLoader as before.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class QXmlStreamReader;

class CSkinForm {
public:
    // Makes a widget of a class named in the skin, as the skin loader does.
    using MakeWidget = std::function<QWidget*(const QString& className, QWidget* parent, const QString& name)>;
    // Whether a control of the skin, by its name and its "ctrlId" property
    // (0 when it has none), is left out (not made).
    using LeaveOut = std::function<bool(const QString& name, int ctrlId)>;

    // The form read from a skin file's bytes; null when the skin is not
    // plain (or does not read).
    static std::unique_ptr<CSkinForm> Read(const QByteArray& bytes);

    // Builds the form's widgets under parent as QUiLoader does: each widget
    // made by make with its properties set before its children are made; the
    // top widget takes only the size of its geometry. The controls of the top
    // widget that leaveOut names are not made. Null when a widget cannot be
    // made.
    QWidget* Build(const MakeWidget& make, QWidget* parent, const LeaveOut& leaveOut = {}) const;

    // Builds the controls of the top widget right into window, as its
    // children, with the size and title the top widget gives; false (and
    // nothing made) when the top widget sets more than its geometry, title
    // and style sheet, which a window takes from the form.
    bool BuildControls(
        const MakeWidget& make, QWidget* window, const LeaveOut& leaveOut, QSize* size, QString* title) const;

private:
    struct Property {
        QByteArray name;
        enum class Kind { Value, Set, Enum } kind = Kind::Value;
        QVariant value; // the value, or for Set and Enum the key text
    };
    struct Widget {
        QString className;
        QString name;
        std::vector<Property> properties;
        std::vector<Widget> children;

        int ControlId() const; // its "ctrlId" property, 0 when it has none
    };

    static bool ReadWidget(QXmlStreamReader& xml, Widget& widget);
    static bool ReadProperty(QXmlStreamReader& xml, Property& property);
    static QWidget* BuildWidget(
        const Widget& widget, const MakeWidget& make, const LeaveOut& leaveOut, QWidget* parent, bool top);
    static void ApplyProperty(QWidget* w, const Property& property, bool top);

    Widget m_top;
};
