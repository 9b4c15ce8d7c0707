# this is a comment line beginning with a pound sign
#
# The following lines are for importing theodolite data
#
# type  name  pos theo value 1   value 2   value 3    rot 1   rot 2   rot 3
THEO   1 0      0 0      0.00000 UNK     0.00000 UNK     1.50000 UNK 0.0 UNK 0.0 UNK 0.0 UNK
THEO   1 1      0 1     10.00000 UNK     0.00000 UNK     1.50000 UNK 0.0 UNK 0.0 UNK 0.0 UNK
#
# The following lines are for importing object point data
#
# type  name           value 1   value 2   value 3
POINT  SBAR1L            5.50000 UNK    10.00000 UNK     1.00000 UNK
POINT  SBAR1R            4.50000 UNK    10.00000 UNK     1.00000 UNK
POINT  POINT1            2.00000 UNK     8.00000 UNK     0.50000 UNK
POINT  POINT2            8.00000 UNK     8.00000 UNK     2.50000 UNK
POINT  POINT3            5.00000 UNK    12.00000 UNK     1.00000 UNK
POINT  POINT4            5.00000 UNK     5.00000 UNK     3.00000 UNK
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
PDIR   1 0         1 1
PDIR   1 0         SBAR1L
PDIR   1 0         SBAR1R
PDIR   1 1         SBAR1L
PDIR   1 1         SBAR1R
PDIR   1 0         POINT1
PDIR   1 0         POINT2
PDIR   1 0         POINT3
PDIR   1 0         POINT4
PDIR   1 1         POINT1
PDIR   1 1         POINT2
PDIR   1 1         POINT3
PDIR   1 1         POINT4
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
DIST   SBAR1L      SBAR1R
DIST   1 0         POINT2
#
# The following line is for importing distances from point to point
#
# type  station      target
#PTDST  NewPoint     Point2
PTHDIF 1 0         POINT4
