// Objects, components and ownership: an owner destroys what it owns, last created first.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/Method.h"
#include "platform/SysUtils.h"

class TObject {
public:
    virtual ~TObject() = default;
    virtual const char* ClassName() const { return "TObject"; }
};

// Checked conversion, as `Obj as T`: nullptr stays nullptr, anything else must be a T.
template <class T>
T* As(TObject* Obj)
{
    if (!Obj) return nullptr;
    // An object of exactly T, as a handler's sender nearly always is, needs no walk of the hierarchy.
    if (typeid(*Obj) == typeid(T)) return static_cast<T*>(Obj);
    if (auto* Result = dynamic_cast<T*>(Obj)) return Result;
    throw EInvalidCast();
}

// A method that the stored description can name, with the signatures a handler may have.
struct TPublishedMethod {
    const char* Name;
    TNotifyEvent (*AsNotify)(TObject*);
};

template <class T>
struct TPublishedBinder;
template <class T>
struct TPublishedBinder<void (T::*)(TObject*)> {
    template <auto M>
    static TNotifyEvent Notify(TObject* Obj)
    {
        return TNotifyEvent::Of<M>(static_cast<T*>(Obj));
    }
};
template <class T, class... A>
struct TPublishedBinder<void (T::*)(TObject*, A...)> {
    template <auto M>
    static TNotifyEvent Notify(TObject*)
    {
        return {};
    }
};

// An entry of a class's table of published methods; only handlers of the right shape can be bound.
template <auto M>
constexpr TPublishedMethod Published(const char* Name)
{
    return {Name, &TPublishedBinder<decltype(M)>::template Notify<M>};
}

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner) : FOwner(AOwner) {}
    ~TComponent() override { DestroyComponents(); }
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const char* ClassName() const override { return "TComponent"; }

    // The only way to make an owned component.
    template <class T, class... A>
    T* Create(A&&... Args)
    {
        auto Owned = std::make_unique<T>(this, std::forward<A>(Args)...);
        T* Raw = Owned.get();
        FComponents.push_back(std::move(Owned));
        if (AfterCreateHook) AfterCreateHook(Raw);
        return Raw;
    }

    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    void SetName(std::string Value) { FName = std::move(Value); }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Component(int Index) const { return FComponents.at(static_cast<std::size_t>(Index)).get(); }
    bool Destroying() const { return FDestroying; }

    virtual std::span<const TPublishedMethod> PublishedMethods() const { return {}; }
    const TPublishedMethod* FindPublishedMethod(const std::string& Name) const;

    // Lets tests inject a fault right after a component has been made.
    static inline void (*AfterCreateHook)(TComponent*) = nullptr;

protected:
    // Derived destructors call this first, while their own members are still alive.
    void DestroyComponents();

private:
    TComponent* FOwner;
    std::string FName;
    std::vector<std::unique_ptr<TComponent>> FComponents;
    bool FDestroying = false;
};
