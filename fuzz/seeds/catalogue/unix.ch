rtsp://stream.example/live
second line
