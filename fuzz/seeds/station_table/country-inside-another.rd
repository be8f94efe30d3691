3
Northern Ireland
Belfast
0
Cool FM
Ireland
Dublin
0
RTE Radio 1
France
Paris
0
FIP
