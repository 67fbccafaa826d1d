<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Register</title></head>
<body style="background:#16243a;color:#eaf1fb;font-family:sans-serif">
<h2>Registration</h2>
<p>The local stand-in platform has fixed sample accounts: tester_1 (test1234),
vip_2 (vip23456) and tester_3 (test3456). It registers no new ones.</p>
</body></html>
