// What assistive technology may learn of the controls, and hear when it changes; how it is told
// (a bus, a window message) is the business of a bridge the host supplies.
#pragma once

class TApplication;
class TControl;

enum TAccessibleRole { arNone, arFrame, arLabel };

// A form's listener: told of each change as it happens, and once the paint showing them is out.
class TAccessibleObserver {
public:
    virtual ~TAccessibleObserver() = default;
    // A child moved, resized, showed or hid.
    virtual void BoundsChanged(TControl& Control) = 0;
    // Every child moved at once, as scrolling moves them.
    virtual void ChildrenMoved() = 0;
    virtual void ActiveChanged(bool Active) = 0;
    // What changed since the last paint is now on the screen.
    virtual void Painted() = 0;
    // The form is going: nothing more is told.
    virtual void FormDestroyed() = 0;
};

// What the application runs beside its windows for assistive technology.
class TAccessibility {
public:
    virtual ~TAccessibility() = default;
    // The first paint is out: from now on the bridge may look for a reader, and listen to forms.
    virtual void Start(TApplication& Application) = 0;
};
