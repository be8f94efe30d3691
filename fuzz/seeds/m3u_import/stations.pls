[playlist]
NumberOfEntries=3
File2=http://radio.example:8000/jazz.mp3
Title2=(#2 - 41/500) Jazz
Length2=-1
File1=https://radio.example/news.aac
Title1=Morning News
Title3=Nothing to play
Version=2
