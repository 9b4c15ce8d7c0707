// What the run driver holds between its calls (for its own tests).
#pragma once

class Feedback;
class project;

namespace sorel {
Feedback* currentFeedback();
project* currentProject();
}
