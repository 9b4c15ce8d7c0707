# this is a comment line beginning with a pound sign
#
# The following lines are for importing theodolite data
#
# type  name  pos theo value 1   value 2   value 3    rot 1   rot 2   rot 3
THEO   1 0      0 0   1000.00000 UNK  1000.00000 UNK   100.00000 UNK 0.0 UNK 0.0 UNK 0.0 UNK
THEO   S 2      0 1   1060.00000 UNK  1000.00000 UNK   101.00000 UNK 0.0 UNK 0.0 UNK 0.0 UNK
THEO   S3       0 2   1030.00000 UNK  1050.00000 UNK    99.50000 UNK 0.0 UNK 0.0 UNK 0.0 UNK
#
# The following lines are for importing object point data
#
# type  name           value 1   value 2   value 3
POINT  T 1            1010.12300 UNK  1020.45600 UNK   102.50000 UNK
POINT  T2             1045.50000 UNK  1012.25000 UNK    98.75000 UNK
POINT  1 2            1025.75000 UNK  1035.12500 UNK   104.00000 UNK
POINT  T4             1052.00000 UNK  1040.50000 UNK   100.25000 UNK
POINT  T5             1005.50000 UNK  1045.00000 UNK    97.50000 UNK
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
PDIR   1 0         T 1
PDIR   1 0         T2
PDIR   1 0         1 2
PDIR   1 0         T4
PDIR   1 0         T5
PDIR   S 2         T 1
PDIR   S 2         T2
PDIR   S 2         1 2
PDIR   S 2         T4
PDIR   S 2         T5
PDIR   S3          T 1
PDIR   S3          T2
PDIR   S3          1 2
PDIR   S3          T4
PDIR   S3          T5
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
DIST   1 0         T 1
DIST   1 0         T2
DIST   1 0         1 2
DIST   1 0         T4
DIST   1 0         T5
DIST   S 2         T 1
DIST   S 2         T2
DIST   S 2         1 2
DIST   S 2         T4
DIST   S 2         T5
DIST   S3          T 1
DIST   S3          T2
DIST   S3          1 2
DIST   S3          T4
DIST   S3          T5
#
# The following line is for importing distances from point to point
#
# type  station      target
#PTDST  NewPoint     Point2
