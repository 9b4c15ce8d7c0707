# this is a comment line beginning with a pound sign
#
# The following lines are for importing theodolite data
#
# type  name  pos theo value 1   value 2   value 3    rot 1   rot 2   rot 3
THEO   S1       0 0   1000.00000 UNK  2000.00000 UNK   100.00000 UNK 0.0 UNK 0.0 UNK 0.0 UNK
THEO   THEODOL09 0 1  1100.50000 UNK  2050.25000 UNK   101.12500 UNK 0.0 UNK 0.0 UNK 0.0 UNK
#
# The following lines are for importing object point data
#
# type  name           value 1   value 2   value 3
POINT  P1             1010.12300 UNK  1020.45600 UNK   102.50000 UNK
POINT  P2              -12.50000 UNK  1012.25000 UNK    98.75000 UNK
POINT  P3            123456.70000 UNK 23456.70000 UNK   50.00000 UNK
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
PDIR   S1          P1
PDIR   S1          P3
PDIR   THEODOL09   P2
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
DIST   S1          P1
DIST   THEODOL09   P2
#
# The following line is for importing distances from point to point
#
# type  station      target
#PTDST  NewPoint     Point2
PTHDIF P1          P2
