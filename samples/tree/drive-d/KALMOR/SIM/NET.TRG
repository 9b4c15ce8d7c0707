# this is a comment line beginning with a pound sign
# The following lines are for importing theodolite data
# type  name  pos theo value 1   value 2   value 3    rot 1   rot 2   rot 3
THEO   Theo1_0  0 0      0.00000 UNK     0.00000 UNK     1.50000 UNK 0.0 UNK 0.0 UNK 0.0 UNK
THEO   Theo1_1  0 1     10.00000 UNK     0.00000 UNK     1.50000 UNK 0.0 UNK 0.0 UNK 0.0 UNK
# The following lines are for importing object point data
# type  name           value 1   value 2   value 3
POINT  Point1            2.00000 UNK     8.00000 UNK     0.50000 UNK
POINT  Point2            8.00000 UNK     8.00000 UNK     2.50000 UNK
POINT  Point3            5.00000 UNK    12.00000 UNK     1.00000 UNK
POINT  Point4            5.00000 UNK     5.00000 UNK     3.00000 UNK
# The following line is for importing scale bar data
# type  name         value 1   value 2   value 3   length  azimuth  vertangle
#SCALE  NewScale        25.0     450.0     100.0     10.0      15      130
# The following lines are for importing collimations
# type  station      target
# The following lines are for importing directions to object points
# type  station      target
PDIR   Theo1_0     Point1
PDIR   Theo1_0     Point2
PDIR   Theo1_0     Point3
PDIR   Theo1_0     Point4
PDIR   Theo1_1     Point1
PDIR   Theo1_1     Point2
PDIR   Theo1_1     Point3
PDIR   Theo1_1     Point4
# The following lines are for importing directions to scale bars
# type  station      target
#SDIR   NewTheo      NewScale
# The following lines are for importing distances from theos to points
# type  station      target
#DIST   NewTheo      NewPoint
DIST   Theo1_0     Point2
# The following lines are for importing distances from point to point
# type  station      target
#PTDST  NewPoint     Point2
