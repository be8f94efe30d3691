<!DOCTYPE html>
<html><body>Not here</body></html>
