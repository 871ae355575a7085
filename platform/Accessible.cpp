// A form's children as the accessibility bridges tell of them: which moved since the last paint.
#include "platform/Accessible.h"

#include <algorithm>

#include "platform/Forms.h"

TAccessibleForm::TAccessibleForm(TForm& Form) : FForm(&Form)
{
    const auto Count = static_cast<std::size_t>(Form.ControlCount());
    FMoved.resize(Count);
    FTell.reserve(Count);
    Form.SetAccessibleObserver(this);
}

TAccessibleForm::~TAccessibleForm()
{
    if (FForm) FForm->SetAccessibleObserver(nullptr);
}

void TAccessibleForm::BoundsChanged(TControl& Control)
{
    const int Index = FForm->IndexOf(&Control);
    if (Index < 0) return;
    const auto I = static_cast<std::size_t>(Index);
    // A child added after construction may lie beyond the marks made so far.
    if (I >= FMoved.size()) FMoved.resize(I + 1);
    FMoved[I] = 1;
    FAnyMoved = true;
}

// One flag stands for all the children, so scrolling marks none singly; FAnyMoved is set too, or
// Painted would return early.
void TAccessibleForm::ChildrenMoved() { FAllMoved = FAnyMoved = true; }

void TAccessibleForm::ChildRemoved(TControl& Control)
{
    // The child must still be in the form's list here. Erasing its mark keeps the others aligned:
    // from {0, 1, 1}, removing child 1 leaves {0, 1}, and the old child 2 is found at index 1.
    const int Index = FForm->IndexOf(&Control);
    if (Index < 0 || static_cast<std::size_t>(Index) >= FMoved.size()) return;
    FMoved.erase(FMoved.begin() + Index);
}

void TAccessibleForm::Painted()
{
    if (!FAnyMoved) return;
    const auto Count = static_cast<std::size_t>(FForm->ControlCount());
    // Children added since the listening began have no entry yet.
    if (FMoved.size() < Count) FMoved.resize(Count);
    FTell.clear();
    for (std::size_t I = 0; I < Count; ++I)
        if (FAllMoved || FMoved[I]) FTell.push_back(static_cast<int>(I));
    std::fill(FMoved.begin(), FMoved.end(), 0);
    // Cleared before the telling, so that a move made during TellMoved counts towards the next
    // paint.
    FAnyMoved = FAllMoved = false;
    if (!FTell.empty()) TellMoved(FTell);
}

void TAccessibleForm::FormDestroyed()
{
    FForm->SetAccessibleObserver(nullptr);
    // The destructor then leaves the form alone.
    FForm = nullptr;
}
