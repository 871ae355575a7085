// Method references: an object together with one of its methods, bound without allocation.
#pragma once

#include "platform/Types.h"

// Pairs an untyped object pointer with a plain function that restores the type and calls the
// method, so references to any class share one type per argument list.
class TObject;

template <class... A>
class TMethod {
public:
    TMethod() = default;

    template <auto M, class T>
    static TMethod Of(T* Obj)
    {
        // Captures nothing, hence converts to a function pointer; Obj is not owned and must
        // outlive the calls.
        return TMethod(Obj, [](void* D, A... Args) { (static_cast<T*>(D)->*M)(Args...); });
    }

    explicit operator bool() const { return FCode != nullptr; }
    void operator()(A... Args) const
    {
        // An unbound reference does nothing.
        if (FCode) FCode(FData, Args...);
    }
    bool operator==(const TMethod&) const = default;
    const void* Data() const { return FData; }

private:
    TMethod(void* D, void (*C)(void*, A...)) : FData(D), FCode(C) {}
    void* FData = nullptr;
    void (*FCode)(void*, A...) = nullptr;
};

using TNotifyEvent = TMethod<TObject*>;
using TMouseEvent = TMethod<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TMethod<TObject*, TShiftState, int, int>;
