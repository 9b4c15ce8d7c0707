// The progress window of boilarc.
#pragma once

#include "ReductionForm.h"

class frmboilarc : public red::ReductionForm {
public:
    frmboilarc() : ReductionForm(red::kFrmBoilarc) {}
};
