// Length unit of a run's input: 1 millimetres, 2 inches, anything else metres.
#pragma once

inline double length_factor(int unit_len)
{
    return unit_len == 1 ? 0.001 : unit_len == 2 ? 0.0254 : 1.0;
}
