// Making the tiles, and dragging them so that the grabbed point stays under the pointer.
#include "forms/Unit1.h"

#include "platform/Random.h"

TForm1* Form1 = nullptr;
int DownX = 0, DownY = 0;

std::span<const TPublishedMethod> TForm1::PublishedMethods() const
{
    static constexpr TPublishedMethod Methods[] = {
        Published<&TForm1::FormCreate>("FormCreate"),
        Published<&TForm1::LabMouseDown>("LabMouseDown"),
        Published<&TForm1::LabMouseMove>("LabMouseMove"),
    };
    return Methods;
}

void TForm1::FormCreate(TObject* /*Sender*/)
{
    Randomize();
    for (int I = 1; I <= 15; ++I) {
        TLabel* Lab = Create<TLabel>();
        Lab->SetParent(this);
        Lab->SetCaption(std::string(1, static_cast<char>(192 + Random(32))));
        Lab->SetLeft(10);
        Lab->SetTop(30 * (I - 1) + 5);
        Lab->Font()->SetSize(24);
        Lab->SetTransparent(true);
        int Blue = Random(256), Green = Random(256), Red = Random(256);
        Lab->Font()->SetColor(Red + 256 * Green + 65536 * Blue);
        Lab->OnMouseMove = TMouseMoveEvent::Of<&TForm1::LabMouseMove>(this);
        Lab->OnMouseDown = TMouseEvent::Of<&TForm1::LabMouseDown>(this);
    }
}

void TForm1::LabMouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int X, int Y)
{
    DownX = X;
    DownY = Y;
}

// X and Y are relative to the tile before it moves, so after both moves the grabbed point
// lies under the pointer again.
void TForm1::LabMouseMove(TObject* Sender, TShiftState Shift, int X, int Y)
{
    if (Shift != TShiftState{ssLeft}) return;
    TLabel* Lab = As<TLabel>(Sender);
    Lab->SetLeft(Lab->Left() + X - DownX);
    Lab->SetTop(Lab->Top() + Y - DownY);
}
