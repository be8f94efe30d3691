av://lavfi:testsrc2=size=640x360:rate=25,drawbox=x=10:y=10:w=40:h=40
