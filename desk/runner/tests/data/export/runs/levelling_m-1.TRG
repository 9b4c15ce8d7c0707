# this is a comment line beginning with a pound sign
#
# The following lines are for importing theodolite data
#
# type  name  pos theo value 1   value 2   value 3    rot 1   rot 2   rot 3
#
# The following lines are for importing object point data
#
# type  name           value 1   value 2   value 3
POINT  F1             2000.00000 UNK  2000.00000 UNK    50.00000 UNK
POINT  F2             2100.00000 UNK  2000.00000 UNK    52.00000 UNK
POINT  F3             2050.00000 UNK  2090.00000 UNK    48.50000 UNK
POINT  F4             2040.00000 UNK  2030.00000 UNK    70.00000 UNK
POINT  P1             2030.27000 UNK  2015.48000 UNK    55.12500 UNK
POINT  P2             2075.52000 UNK  2040.73000 UNK    61.25000 UNK
POINT  P3             2020.14500 UNK  2060.48000 UNK    49.75000 UNK
#
# The following line is for importing scale bar data
#
# type  name         value 1   value 2   value 3   length  azimuth  vertangle
#SCALE  NewScale        25.0     450.0     100.0     10.0      15      130
#
# The following line is for importing collimation data
#
# type  station      target
#
# The following line is for importing directions to object points
#
# type  station      target
#
# The following line is for importing directions to scale bars
#
# type  station      target
#SDIR   NewTheo      NewScale
#
# The following line is for importing distances from theos to points
#
# type  station      target
#DIST   NewTheo      NewPoint
#
# The following line is for importing distances from point to point
#
# type  station      target
#PTDST  NewPoint     Point2
PTHDIF F1          P1
PTHDIF F1          P2
PTHDIF F1          P3
PTHDIF F2          P1
PTHDIF F2          P2
PTHDIF F2          P3
PTHDIF F3          P1
PTHDIF F3          P2
PTHDIF F3          P3
PTHDIF F4          P1
PTHDIF F4          P2
PTHDIF F4          P3
PTHDIF P1          P3
