#pragma once

// Loads skin windows (Qt Designer files under :/skin in the program's
// resources) and makes the kit's controls for the class names they use.
//
// Besides Qt's own properties, a control of a skin may carry these of the
// kit (dynamic properties, stdset="0"):
// - "ctrlId" (number): its control id, when its name is not an IDC_ name;
// - "image" (string): the skin's bitmap file it shows;
// - "anchor" (string): how it follows its window when the window is not at
//   the skin's size, words joined by "|": "left", "right", "hcenter", "top",
//   "bottom", "vcenter", "center"; an edge named keeps its distance, two
//   opposite edges stretch the control, a centre keeps its distance from the
//   window's centre line. "right" for a box at the right end of a bar,
//   "left|right|top|bottom" for a list that fills its page, "center" for a
//   form in the middle of its page. Without it a control keeps its skin
//   place (kit/skinanchors.h).

#include <QStringList>
#include <QUiLoader>

#include <functional>
#include <string>

class CSkinLoader : public QUiLoader {
    Q_OBJECT
public:
    explicit CSkinLoader(QObject* parent = nullptr);
    QWidget* createWidget(
        const QString& className, QWidget* parent = nullptr, const QString& name = QString()) override;

    // Whether the skin is in the program's resources (the start-up check).
    static bool SkinAvailable();
    // The resource path of a skin window by its IDW_ name.
    static QString SkinPath(const std::string& windowName);
    // Loads a skin window; null when it is missing or broken. With
    // keepTopStyleSheet, the form does not take the style sheet of the skin's
    // top widget: for a window that has taken it already (ReadSkinTop) and
    // takes the form's controls, which are then made and filled under the
    // style sheets they end up with, once. The controls of the top widget
    // that leaveOut names are not made (or, for a skin that is not plain,
    // deleted once made).
    QWidget* LoadWindow(const std::string& windowName, QWidget* parent, bool keepTopStyleSheet = false,
        const std::function<bool(const QString& name, int ctrlId)>& leaveOut = {});
    // Makes the controls of a plain skin right in window, with the size and
    // title of the skin's top widget; false when the skin is not plain (it is
    // then loaded with LoadWindow).
    bool BuildControls(const std::string& windowName, QWidget* window,
        const std::function<bool(const QString& name, int ctrlId)>& leaveOut, QSize* size, QString* title);
    // The name and style sheet of a skin's top widget, read from its file;
    // false when the skin is missing or has no top widget.
    static bool ReadSkinTop(const std::string& windowName, QString* name, QString* styleSheet);
    // The skin's tab stops (its <tabstops>), the names of its controls in the
    // order Tab goes through them; empty when it names none.
    static QStringList ReadTabStops(const std::string& windowName);

    // The loader of the program's windows, made once (a loader costs more to
    // make than a small skin to load); a new one while it is busy.
    static void WithLoader(const std::function<void(CSkinLoader&)>& use);

private:
    bool m_bBusy = false;
    bool m_bKeepStyleSheet = false; // while a load keeps the top widget's style sheet aside
    bool m_bTopMade = false; // whether this load made its top widget yet
};
