4
UK
London # city
2
Jazz FM
UK

-1
Jazz FM
