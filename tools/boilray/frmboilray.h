// The progress window of boilray.
#pragma once

#include "ReductionForm.h"

class frmboilray : public red::ReductionForm {
public:
    frmboilray() : ReductionForm(red::kFrmBoilray) {}
};
