// The main form: fifteen letter tiles and the two handlers that drag them.
#pragma once

#include "platform/Forms.h"
#include "platform/StdCtrls.h"

class TForm1 : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const override { return "TForm1"; }
    std::span<const TPublishedMethod> PublishedMethods() const override;

    void FormCreate(TObject* Sender);
    void LabMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void LabMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
};

extern TForm1* Form1;
// Where the most recent press on any tile happened, in that tile's pixels.
extern int DownX, DownY;
