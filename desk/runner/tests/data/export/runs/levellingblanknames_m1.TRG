# this is a comment line beginning with a pound sign
#
# The following lines are for importing theodolite data
#
# type  name  pos theo value 1   value 2   value 3    rot 1   rot 2   rot 3
#
# The following lines are for importing object point data
#
# type  name           value 1   value 2   value 3
POINT  F 1            2000.00000 UNK  2000.00000 UNK    50.00000 UNK
POINT  F2             2100.00000 UNK  2000.00000 UNK    52.00000 UNK
POINT  0 0            2050.00000 UNK  2090.00000 UNK    48.50000 UNK
POINT  F4             2040.00000 UNK  2030.00000 UNK    70.00000 UNK
POINT  P 1            2030.27000 UNK  2015.48000 UNK    55.12500 UNK
POINT  P2             2075.52000 UNK  2040.73000 UNK    61.25000 UNK
POINT  3 1            2020.14500 UNK  2060.48000 UNK    49.75000 UNK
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
PTHDIF F 1         P 1
PTHDIF F 1         P2
PTHDIF F 1         3 1
PTHDIF F2          P 1
PTHDIF F2          P2
PTHDIF F2          3 1
PTHDIF 0 0         P 1
PTHDIF 0 0         P2
PTHDIF 0 0         3 1
PTHDIF F4          P 1
PTHDIF F4          P2
PTHDIF F4          3 1
PTHDIF P 1         3 1
