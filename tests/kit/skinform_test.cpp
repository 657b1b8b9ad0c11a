// The form of a plain skin, read once: which skins are taken, and that a
// window built from the form is the one QUiLoader builds from the file.
#include "kit/skinform.h"
#include "kit/skinloader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Puts the given XML inside the root widget T, after its geometry. Cases that need something
// outside the root widget, such as connections or tab stops, or no root at all, write their whole
// file themselves. The first literal is made a QByteArray so that + joins texts.
QByteArray Skin(const char* widgets)
{
    return QByteArray(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n <class>T</class>\n"
               " <widget class=\"QWidget\" name=\"T\">\n"
               "  <property "
               "name=\"geometry\"><rect><x>5</x><y>6</y><width>300</width><height>200</height></rect></property>\n")
        + widgets + " </widget>\n <resources/>\n <connections/>\n</ui>\n";
}

struct ReadCase {
    const char* what;
    QByteArray bytes;
    // True where CSkinForm::Read must give a form, false where it must give null.
    bool plain;
};

// Most refused cases add a single thing to an otherwise plain skin, so a failure points to the
// rule that changed. A new kind of widget or property taken by Read needs its row here.
TEST(SkinFormTest, OnlyPlainSkinsAreRead)
{
    const ReadCase cases[] = {
        { "labels and pictures",
            Skin("  <widget class=\"CStatic\" name=\"a\"><property "
                 "name=\"text\"><string>甲</string></property></widget>\n"
                 "  <widget class=\"CWLPicture\" name=\"b\"><property name=\"image\" "
                 "stdset=\"0\"><string>x.bmp</string></property></widget>\n"),
            true },
        { "sets, enums, numbers, booleans",
            Skin("  <widget class=\"CStatic\" name=\"a\">"
                 "<property name=\"alignment\"><set>Qt::AlignRight|Qt::AlignVCenter</set></property>"
                 "<property name=\"frameShape\"><enum>QFrame::Box</enum></property>"
                 "<property name=\"ctrlId\" stdset=\"0\"><number>12</number></property>"
                 "<property name=\"visible\"><bool>false</bool></property></widget>\n"),
            true },
        { "a list", Skin("  <widget class=\"CListCtrl\" name=\"a\"/>\n"), false },
        { "a combo box", Skin("  <widget class=\"CComboBox\" name=\"a\"/>\n"), false },
        { "a widget of an unknown kind", Skin("  <widget class=\"QFrame\" name=\"a\"/>\n"), false },
        { "a font",
            Skin("  <widget class=\"CStatic\" name=\"a\"><property "
                 "name=\"font\"><font><bold>true</bold></font></property></widget>\n"),
            false },
        { "a buddy",
            Skin("  <widget class=\"CStatic\" name=\"a\"><property "
                 "name=\"buddy\"><cstring>b</cstring></property></widget>\n"),
            false },
        { "a layout", Skin("  <layout class=\"QVBoxLayout\" name=\"l\"/>\n"), false },
        { "a broken rectangle",
            Skin("  <widget class=\"CStatic\" name=\"a\"><property "
                 "name=\"geometry\"><rect><x>a</x></rect></property></widget>\n"),
            false },
        { "connections",
            QByteArray("<ui version=\"4.0\"><widget class=\"QWidget\" "
                       "name=\"T\"/><connections><connection/></connections></ui>"),
            false },
        { "tab stops, which the window puts in order itself",
            QByteArray("<ui version=\"4.0\"><widget class=\"QWidget\" "
                       "name=\"T\"/><tabstops><tabstop>a</tabstop></tabstops></ui>"),
            true },
        { "no widget", QByteArray("<ui version=\"4.0\"><class>T</class></ui>"), false },
        { "broken XML", QByteArray("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"T\">"), false },
    };
    // EXPECT and not ASSERT, so one wrong case does not hide the ones after it.
    for (const ReadCase& c : cases)
        EXPECT_EQ(CSkinForm::Read(c.bytes) != nullptr, c.plain) << c.what;
}

// Everything a property, a dynamic property or a widget attribute shows of a
// widget and of each widget inside it, in order.
QStringList Describe(const QWidget* w)
{
    // One line for the widget's class, name and parent, then its values, then the same for its
    // children in turn. Two windows are alike here when the joined lines are equal, so a different
    // order of children counts as a difference.
    QStringList lines;
    const QMetaObject* meta = w->metaObject();
    lines << QStringLiteral("%1 %2 in %3")
                 .arg(QString::fromLatin1(meta->className()), w->objectName(),
                     w->parentWidget() ? w->parentWidget()->objectName() : QStringLiteral("-"));
    // Starts at 0, so the properties inherited from QWidget and QObject are included. A value with
    // no string form, such as a QRect, comes out empty, which is why the geometry is written out
    // in numbers below.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (p.isReadable())
            lines << QStringLiteral("  %1=%2").arg(QString::fromLatin1(p.name()), p.read(w).toString());
    }
    for (const QByteArray& name : w->dynamicPropertyNames())
        lines << QStringLiteral("  [%1]=%2").arg(QString::fromLatin1(name), w->property(name.constData()).toString());
    for (int a = 0; a < Qt::WA_AttributeCount; ++a)
        if (w->testAttribute(static_cast<Qt::WidgetAttribute>(a)))
            lines << QStringLiteral("  attribute %1").arg(a);
    lines << QStringLiteral("  geometry %1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
    // Direct children only: the recursion reaches the deeper ones, which would otherwise be listed
    // several times.
    for (const QWidget* child : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        lines << Describe(child);
    return lines;
}

// A loader that builds every skin through QUiLoader from the file.
QWidget* LoadByFile(const QByteArray& bytes, QWidget* parent)
{
    // The caller owns the window returned, or its parent does if one is given. The loader and the
    // buffer are needed only while it is built.
    CSkinLoader loader;
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    return loader.load(&file, parent);
}

TEST(SkinFormTest, PlainSkinsBuildAsTheLoaderBuildsThem)
{
    int plain = 0;
    const QStringList skins = QDir(QStringLiteral(":/skin")).entryList({ QStringLiteral("*.ui") });
    // Without any skin the loop below would compare nothing.
    ASSERT_FALSE(skins.isEmpty());
    for (const QString& name : skins) {
        QFile file(QStringLiteral(":/skin/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        const std::unique_ptr<CSkinForm> form = CSkinForm::Read(bytes);
        // Skins that are not plain have no form to build from and are passed over; the count shows
        // that at least one was compared.
        if (!form)
            continue;
        ++plain;
        // Built as a window of its own and as a child, since a parent changes a widget's
        // attributes and the parent name in the first line.
        for (bool withParent : { false, true }) {
            // Declared before built and loaded, so it is destroyed after them. Each of those then
            // deletes its widget, which leaves the parent; the other way round the parent would
            // delete the widgets first and they would be deleted twice.
            QWidget parent;
            parent.setObjectName(QStringLiteral("parent"));
            QWidget* const into = withParent ? &parent : nullptr;
            CSkinLoader loader;
            // The form makes no widget class by itself here: it asks the callback, which hands
            // class, parent and name to a CSkinLoader, the same class LoadByFile uses. What is
            // compared is thus how the form sets up the widgets.
            const std::unique_ptr<QWidget> built(
                form->Build([&loader](const QString& className, QWidget* p,
                                const QString& n) { return loader.createWidget(className, p, n); },
                    into));
            const std::unique_ptr<QWidget> loaded(LoadByFile(bytes, into));
            ASSERT_TRUE(built && loaded) << name.toStdString();
            // Joined into one text with line breaks, so that a failure shows the lines that
            // differ.
            EXPECT_EQ(Describe(built.get()).join(u'\n').toStdString(), Describe(loaded.get()).join(u'\n').toStdString())
                << name.toStdString();
        }
    }
    // The task card's skin, made for every task, is one of them.
    EXPECT_GT(plain, 0);
    // Checked by itself because the loop would skip this skin silently if it stopped being plain,
    // for example by gaining a layout, a font or a list.
    QFile card(CSkinLoader::SkinPath("IDW_QUORLEN_CAR_PIC"));
    ASSERT_TRUE(card.open(QIODevice::ReadOnly));
    EXPECT_NE(CSkinForm::Read(card.readAll()), nullptr);
}

} // namespace
