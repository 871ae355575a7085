// What assistive technology may learn of the controls, and hear when it changes; how it is told
// (a bus, a window message) is the business of a bridge the host supplies.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class TApplication;
class TControl;
class TForm;

enum TAccessibleRole { arNone, arFrame, arLabel };

// A form's listener: told of each change as it happens, and once the paint showing them is out.
class TAccessibleObserver {
public:
    virtual ~TAccessibleObserver() = default;
    // A child moved, resized, showed or hid.
    virtual void BoundsChanged(TControl& Control) = 0;
    // Every child moved at once, as scrolling moves them.
    virtual void ChildrenMoved() = 0;
    // A child is about to leave the form: the children after it move down one index.
    virtual void ChildRemoved(TControl& Control) = 0;
    virtual void ActiveChanged(bool Active) = 0;
    // What changed since the last paint is now on the screen.
    virtual void Painted() = 0;
    // The form is going: nothing more is told.
    virtual void FormDestroyed() = 0;
};

// A form as a bridge tells of it: listening to it from construction on, and keeping which
// children moved until the paint that shows them is out, so that a reader hears of each moved
// child once per paint, however often it moved, and only once it can see where it went.
class TAccessibleForm : public TAccessibleObserver {
public:
    explicit TAccessibleForm(TForm& Form);
    ~TAccessibleForm() override;
    TAccessibleForm(const TAccessibleForm&) = delete;
    TAccessibleForm& operator=(const TAccessibleForm&) = delete;

    // nullptr once the form has gone.
    TForm* Form() const { return FForm; }

    void BoundsChanged(TControl& Control) final;
    void ChildrenMoved() final;
    void ChildRemoved(TControl& Control) final;
    void Painted() final;
    void FormDestroyed() final;

protected:
    // The paint is out: the indices of the children that moved since the last one, ascending,
    // never empty. A child moved and moved back is told too: a reader may have asked in between.
    virtual void TellMoved(std::span<const int> Children) = 0;

private:
    TForm* FForm;
    std::vector<std::uint8_t> FMoved;  // by child index: moved since the last paint
    std::vector<int> FTell;            // kept, so that a paint's telling does not allocate
    bool FAnyMoved = false, FAllMoved = false;
};

// What the application runs beside its windows for assistive technology.
class TAccessibility {
public:
    virtual ~TAccessibility() = default;
    // The first paint is out: from now on the bridge may look for a reader, and listen to forms.
    virtual void Start(TApplication& Application) = 0;
};
