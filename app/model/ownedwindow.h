#pragma once

// OwnedWindow<T>: a window that a record owns, such as the card of a task.
// When the owner lets it go (destruction, reset or a new window) the window
// is destroyed through the kit: hidden at once and deleted by the event loop,
// so it never dies under one of its own handlers. A window that is already
// gone (deleted with its parent) is simply forgotten.
//
// T may be incomplete where the owner is declared; it has to be complete
// only where a window is handed over.

#include <QObject>
#include <QPointer>

#include <type_traits>

// Destroys a window given up by its owner (a CUIWnd through DestroyWindow,
// any other object through deleteLater).
void DestroyOwnedWindow(QObject* window);

template <class T> class OwnedWindow {
public:
    OwnedWindow() = default;
    ~OwnedWindow() { reset(); }
    OwnedWindow(const OwnedWindow&) = delete;
    OwnedWindow& operator=(const OwnedWindow&) = delete;

    // The window, or null when there is none or it is gone.
    T* get() const { return m_object ? m_pWindow : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    // Takes the window; the one held before is destroyed.
    template <class U> void reset(U* window)
    {
        static_assert(std::is_convertible_v<U*, T*> && std::is_base_of_v<QObject, U>,
            "an owned window is a QObject of the owner's window class");
        if (window == get())
            return;
        reset();
        m_pWindow = window;
        m_object = window;
    }
    template <class U> OwnedWindow& operator=(U* window)
    {
        reset(window);
        return *this;
    }
    OwnedWindow& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    // Destroys the window held.
    void reset()
    {
        QObject* object = m_object.data();
        m_object.clear();
        m_pWindow = nullptr;
        if (object)
            DestroyOwnedWindow(object);
    }

    // Gives the window up without destroying it; the caller owns it now.
    T* release()
    {
        T* window = get();
        m_object.clear();
        m_pWindow = nullptr;
        return window;
    }

private:
    T* m_pWindow = nullptr;
    QPointer<QObject> m_object;
};
