http://stream.example/live/index.m3u8
