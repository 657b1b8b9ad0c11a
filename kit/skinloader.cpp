/*
 * Turns skin files into live widgets of the kit's control classes. A skin is parsed on first use
 * and kept by path in a static table, which window loading and the queries for the top widget and
 * tab stops share. A plain skin is then built from its parsed form, any other by QUiLoader from
 * the kept bytes, and both ways come back through createWidget, where the class name picks the
 * control. Image and place properties are applied once the widget tree exists. The flags of a load
 * are set before its build starts, since createWidget reads them.
 */
#include "kit/skinloader.h"

#include "kit/button.h"
#include "kit/combobox.h"
#include "kit/controlutil.h"
#include "kit/edit.h"
#include "kit/listctrl.h"
#include "kit/rangectrl.h"
#include "kit/skinanchors.h"
#include "kit/skinform.h"
#include "kit/statictext.h"
#include "kit/treectrl.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QXmlStreamReader>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace {
using Factory = std::function<QWidget*(QWidget*)>;

const std::map<QString, Factory>& Factories()
{
    static const std::map<QString, Factory> factories = [] {
        std::map<QString, Factory> f;
        // Puts one factory under several names, so a skin drawn with the stock Qt class and one
        // naming the kit's class get the same control: "QLabel" and "CStatic" both make a CStatic.
        auto add = [&f](std::initializer_list<const char*> names, Factory make) {
            for (const char* n : names)
                f[QString::fromLatin1(n)] = make;
        };
        add({ "QPushButton", "CButton" }, [](QWidget* p) { return new CButton(p); });
        add({ "QCheckBox", "CCheckBox" }, [](QWidget* p) { return new CCheckBox(p); });
        add({ "QRadioButton", "CRadioButton" }, [](QWidget* p) { return new CRadioButton(p); });
        add({ "QToolButton", "CImageRadio" }, [](QWidget* p) { return new CImageRadio(p); });
        add({ "QLabel", "CStatic" }, [](QWidget* p) { return new CStatic(p); });
        add({ "CWLPicture" }, [](QWidget* p) { return new CWLPicture(p); });
        add({ "QLineEdit", "CEdit" }, [](QWidget* p) { return new CEdit(p); });
        add({ "QPlainTextEdit", "QTextEdit", "CMultiEdit" }, [](QWidget* p) { return new CMultiEdit(p); });
        add({ "QComboBox", "CComboBox" }, [](QWidget* p) { return new CComboBox(p); });
        add({ "QTableWidget", "CListCtrl" }, [](QWidget* p) { return new CListCtrl(p); });
        add({ "QTreeWidget", "CTreeCtrl" }, [](QWidget* p) { return new CTreeCtrl(p); });
        add({ "QDateTimeEdit", "QDateEdit", "CDateTimeCtrl" }, [](QWidget* p) { return new CDateTimeCtrl(p); });
        add({ "QProgressBar", "CProgressCtrl" }, [](QWidget* p) { return new CProgressCtrl(p); });
        add({ "QScrollBar", "CScrollBar" }, [](QWidget* p) { return new CScrollBar(p); });
        return f;
    }();
    return factories;
}

// The top widget of a skin whose style sheet is kept aside: the loader sets
// the "styleSheet" property through this class's own, which stores the text
// instead of styling the widget and every control made inside it.
class KeptSheetForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString styleSheet READ KeptStyleSheet WRITE KeepStyleSheet)
public:
    using QWidget::QWidget;
    // Only access by property name, as the loader's setProperty does, ends here; styleSheet()
    // called through a QWidget pointer still gives the widget's own sheet.
    QString KeptStyleSheet() const { return m_strSheet; }
    void KeepStyleSheet(const QString& sheet) { m_strSheet = sheet; }

private:
    QString m_strSheet;
};

// A skin file read so far: its bytes, the name and style sheet of its top
// widget, and for a plain skin its form, read once.
struct SkinFile {
    // Kept after parsing because a skin that is not plain is loaded from these bytes again for
    // each window.
    QByteArray bytes;
    QString topName;
    QString topStyleSheet;
    QStringList tabStops;
    // Null when the skin is not plain, which is how LoadWindow and BuildControls tell the two
    // kinds apart.
    std::shared_ptr<const CSkinForm> form;
};

// The names of a <tabstops> element, the reader on it.
QStringList ReadTabStopNames(QXmlStreamReader& xml)
{
    QStringList names;
    // Stops at the end tag of the tabstops element and leaves the reader there, so the caller's
    // own loop goes on with the next sibling.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("tabstop"))
            names.append(xml.readElementText().trimmed());
        else
            xml.skipCurrentElement();
    }
    return names;
}

// The skin files read so far, by path: the skins are resources of the program
// and do not change while it runs. Null when the file cannot be read or has
// no top widget.
const SkinFile* ReadSkinFile(const QString& path)
{
    static QHash<QString, SkinFile> files;
    if (const auto it = files.constFind(path); it != files.constEnd())
        return &it.value();
    QFile file(path);
    // A failed read returns before anything is stored, so the next call for this path tries the
    // file again.
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    SkinFile skin;
    skin.bytes = file.readAll();
    QXmlStreamReader xml(skin.bytes);
    bool top = false;
    // Goes down into "ui" and skips its other children until the first "widget"; for ui, class,
    // widget it enters the first, skips the second and stops on the third.
    while (!top && xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("widget"))
            top = true;
        else if (xml.name() != QLatin1String("ui"))
            xml.skipCurrentElement();
    }
    if (!top)
        return nullptr;
    skin.form = CSkinForm::Read(skin.bytes);
    // The attributes belong to the element the reader stands on, so the name has to be taken
    // before the loop below moves it.
    skin.topName = xml.attributes().value(QLatin1String("name")).toString();
    // Looks at the direct children of the top widget only; a nested widget is skipped whole, so
    // the style sheet of a control is not mistaken for the window's. The loop ends on the top
    // widget's end tag, where the search for tab stops takes over.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("property")
            && xml.attributes().value(QLatin1String("name")) == QLatin1String("styleSheet")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("string"))
                    skin.topStyleSheet = xml.readElementText();
                else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // What follows the top widget: its tab stops among the rest.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("tabstops"))
            skin.tabStops = ReadTabStopNames(xml);
        else
            xml.skipCurrentElement();
    }
    return &files.insert(path, std::move(skin)).value();
}

// Applies the skin's own properties: "image" (a bitmap file of the skin) and
// "anchor" (how the control follows its window, kit/skinanchors.h).
void ApplySkinProperties(QWidget* root)
{
    // Takes in descendants at any depth but not root itself, so an "image" on the top widget is
    // not applied here.
    QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // Comes before the image check, as controls without an image need their place kept too.
        kit::KeepSkinPlace(w);
        const QVariant image = w->property("image");
        if (!image.isValid())
            continue;
        const std::string file = image.toString().toStdString();
        if (auto* b = qobject_cast<CButton*>(w))
            b->SetBitmap(file);
        else if (auto* r = qobject_cast<CImageRadio*>(w))
            r->SetBitmap(file);
        else if (auto* c = qobject_cast<CCheckBox*>(w))
            c->SetBitmap(file);
        else if (auto* p = qobject_cast<CWLPicture*>(w))
            p->SetBitmapFile(file);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setPixmap(kit::LoadImageFile(file));
    }
}
} // namespace

CSkinLoader::CSkinLoader(QObject* parent)
    : QUiLoader(parent)
{
}

QWidget* CSkinLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    // Only the first widget of a load can be the top one. If its class is another than QWidget, it
    // is made in the usual way below and takes its style sheet itself.
    if (m_bKeepStyleSheet && !m_bTopMade) {
        m_bTopMade = true;
        if (className == QLatin1String("QWidget")) {
            auto* form = new KeptSheetForm(parent);
            form->setObjectName(name);
            return form;
        }
    }
    m_bTopMade = true;
    const auto& f = Factories();
    auto it = f.find(className);
    // Class names without a factory, such as plain containers, are left to Qt's own loader.
    if (it == f.end())
        return QUiLoader::createWidget(className, parent, name);
    QWidget* w = it->second(parent);
    // The factories get only the parent, so the name is set here; leaveOut is later asked with
    // this object name when the skin went through QUiLoader.
    w->setObjectName(name);
    return w;
}

bool CSkinLoader::SkinAvailable()
{
    // One window's file stands for the whole skin; the other windows are not looked for.
    return QFile::exists(SkinPath("IDW_MAIN"));
}

QString CSkinLoader::SkinPath(const std::string& windowName)
{
    // For example, "IDW_MAIN" becomes ":/skin/IDW_MAIN.ui".
    return QStringLiteral(":/skin/%1.ui").arg(QString::fromStdString(windowName));
}

bool CSkinLoader::ReadSkinTop(const std::string& windowName, QString* name, QString* styleSheet)
{
    const SkinFile* skin = ReadSkinFile(SkinPath(windowName));
    // On failure name and styleSheet are left as the caller had them.
    if (!skin)
        return false;
    *name = skin->topName;
    *styleSheet = skin->topStyleSheet;
    return true;
}

QStringList CSkinLoader::ReadTabStops(const std::string& windowName)
{
    const SkinFile* skin = ReadSkinFile(SkinPath(windowName));
    // A missing skin gives the same empty list as a skin without tab stops.
    return skin ? skin->tabStops : QStringList();
}

QWidget* CSkinLoader::LoadWindow(const std::string& windowName, QWidget* parent, bool keepTopStyleSheet,
    const std::function<bool(const QString& name, int ctrlId)>& leaveOut)
{
    const SkinFile* skin = ReadSkinFile(SkinPath(windowName));
    if (!skin)
        return nullptr;
    // While this is set, WithLoader hands out another loader, so a window loaded from inside this
    // build cannot overwrite the flags of this one.
    m_bBusy = true;
    m_bKeepStyleSheet = keepTopStyleSheet;
    m_bTopMade = false;
    QWidget* form = nullptr;
    if (skin->form) {
        // A plain skin is built from its form read before, as QUiLoader would
        // build it from the file.
        form = skin->form->Build([this](const QString& className, QWidget* p,
                                     const QString& name) { return createWidget(className, p, name); },
            parent, leaveOut);
    } else {
        QBuffer file;
        // The data must be set before the buffer is opened, as QBuffer does not take new data
        // while open.
        file.setData(skin->bytes);
        file.open(QIODevice::ReadOnly);
        form = load(&file, parent);
        if (form && leaveOut) {
            // Works on a list of its own, so deleting while going through it is fine, and only
            // direct children are asked about, as when a plain skin is built. A control without
            // "ctrlId" is asked about with 0.
            for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (leaveOut(w->objectName(), w->property("ctrlId").toInt()))
                    delete w;
        }
    }
    m_bKeepStyleSheet = false;
    m_bBusy = false;
    if (form)
        ApplySkinProperties(form);
    return form;
}

bool CSkinLoader::BuildControls(const std::string& windowName, QWidget* window,
    const std::function<bool(const QString& name, int ctrlId)>& leaveOut, QSize* size, QString* title)
{
    const SkinFile* skin = ReadSkinFile(SkinPath(windowName));
    if (!skin || !skin->form)
        return false;
    m_bBusy = true;
    m_bKeepStyleSheet = false;
    // The window stands in for the top widget, so the first control made must not be taken for it.
    m_bTopMade = true;
    const bool built = skin->form->BuildControls(
        [this](const QString& className, QWidget* p, const QString& name) { return createWidget(className, p, name); },
        window, leaveOut, size, title);
    m_bBusy = false;
    // When nothing was built the window is left alone. Otherwise the properties are applied to all
    // descendants of window, including those it had before the call.
    if (built)
        ApplySkinProperties(window);
    return built;
}

void CSkinLoader::WithLoader(const std::function<void(CSkinLoader&)>& use)
{
    // The shared loader is a child of the application object and dies with it; the QPointer then
    // turns null, so a later application gets a new loader.
    static QPointer<CSkinLoader> shared;
    if (!shared && QCoreApplication::instance())
        shared = new CSkinLoader(QCoreApplication::instance());
    if (shared && !shared->m_bBusy) {
        use(*shared);
        return;
    }
    // Used when the shared loader is in the middle of a build or no application object exists. It
    // lives only for this call, so use must not keep the reference.
    CSkinLoader loader;
    use(loader);
}

#include "skinloader.moc"
