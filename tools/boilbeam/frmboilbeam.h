// The progress window of boilbeam.
#pragma once

#include "ReductionForm.h"

class frmboilbeam : public red::ReductionForm {
public:
    frmboilbeam() : ReductionForm(red::kFrmBoilbeam) {}
};
