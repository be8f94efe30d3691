3
A
d
0

B
d
0
After the empty name
