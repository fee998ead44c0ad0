<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="th">
<context>
    <name>Kestravo</name>
    <message>
        <source>ต่อจากก่อนปิดโปรแกรม: สัญญาณเตือน %1 ห้อง SMS %2 หมายเลข</source>
        <translation>Resumed from before the program stopped: %1 alarms, SMS to %2 numbers</translation>
    </message>
    <message>
        <source>คุณต้องการออกจากโปรแกรมหรือไม่</source>
        <translation>Do you want to quit the program?</translation>
    </message>
    <message>
        <source>เข้าสู่โปรแกรม</source>
        <translation>Enter the program</translation>
    </message>
    <message>
        <source>ออกจากโปรแกรม</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <source>ไม่สามารถบันทึกการตั้งค่าได้</source>
        <translation>The settings cannot be saved</translation>
    </message>
    <message>
        <source> นาที</source>
        <translation> min</translation>
    </message>
    <message>
        <source>โทรหาผู้ดูแลหลังส่ง SMS</source>
        <translation>Call the duty numbers after the SMS</translation>
    </message>
    <message>
        <source> วินาที</source>
        <translation> s</translation>
    </message>
    <message>
        <source>บันทึก</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>หมายเลขผู้ดูแล (คั่นด้วย ,)</source>
        <translation>Duty numbers (separated by ,)</translation>
    </message>
    <message>
        <source>แจ้งเมื่อไม่มีผู้รับทราบภายใน</source>
        <translation>Alert when nobody acknowledges within</translation>
    </message>
    <message>
        <source>ให้โทรศัพท์ดังนาน</source>
        <translation>Let the phone ring for</translation>
    </message>
    <message>
        <source>ไม่สามารถอ่านประวัติการแจ้งเตือนได้</source>
        <translation>The alert history cannot be read</translation>
    </message>
    <message>
        <source>ไม่สามารถบันทึกไฟล์ได้</source>
        <translation>The file cannot be saved</translation>
    </message>
    <message>
        <source>ส่งออกประวัติ %1 รายการไปยัง %2 แล้ว</source>
        <translation>Exported %1 history entries to %2</translation>
    </message>
    <message>
        <source>ลำดับเบอร์</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>หมายเลข</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>ครั้งที่</source>
        <translation>Try</translation>
    </message>
    <message>
        <source>ผล</source>
        <translation>Outcome</translation>
    </message>
    <message>
        <source>คำตอบของโมเด็ม</source>
        <translation>Modem&apos;s answer</translation>
    </message>
    <message>
        <source>เลขอ้างอิง</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>การเข้ารหัส</source>
        <translation>Coding</translation>
    </message>
    <message>
        <source>จำนวนส่วน</source>
        <translation>Parts</translation>
    </message>
    <message>
        <source>เริ่มส่ง</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>ได้ผลเมื่อ</source>
        <translation>Outcome at</translation>
    </message>
    <message>
        <source>ถึงผู้รับ</source>
        <translation>Delivery</translation>
    </message>
    <message>
        <source>ถึงผู้รับเมื่อ</source>
        <translation>Delivered at</translation>
    </message>
    <message>
        <source>ช่วงวันที่</source>
        <translation>Dates</translation>
    </message>
    <message>
        <source>ห้อง</source>
        <translation>Room</translation>
    </message>
    <message>
        <source>เฉพาะที่ส่งไม่ได้</source>
        <translation>Not sent only</translation>
    </message>
    <message>
        <source>ส่งออก CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>ถึง</source>
        <translation>to</translation>
    </message>
    <message>
        <source>กำลังส่งออกประวัติ</source>
        <translation>Exporting the history</translation>
    </message>
    <message>
        <source>กำลังส่งออกประวัติ %1 รายการ</source>
        <translation>Exporting the history: %1 entries</translation>
    </message>
    <message>
        <source>ห้อง %1  %2</source>
        <translation>Room %1  %2</translation>
    </message>
    <message>
        <source>ไม่สามารถอ่านข้อมูลสมาชิกได้</source>
        <translation>The member data cannot be read</translation>
    </message>
    <message>
        <source>เสียงเตือนปิดอยู่</source>
        <translation>Alarm sound is off</translation>
    </message>
    <message>
        <source>ไม่มีอุปกรณ์เสียง: สัญญาณเตือนจะไม่มีเสียง</source>
        <translation>No sound device: alarms will make no sound</translation>
    </message>
    <message>
        <source> | รอโมเด็ม %1 หมายเลข</source>
        <translation> | %1 numbers waiting for the modem</translation>
    </message>
    <message>
        <source>สถานะการณ์ปกติ</source>
        <translation>Situation normal</translation>
    </message>
    <message>
        <source>ไม่สามารถเปิดพอร์ตรับสัญญาณเตือนได้</source>
        <translation>The alarm port cannot be opened</translation>
    </message>
    <message>
        <source>ฐานข้อมูลสมาชิกถูกใช้งานโดยโปรแกรมอื่น กำลังลองใหม่ (%1)</source>
        <translation>The member database is in use by another program; retrying (%1)</translation>
    </message>
    <message>
        <source>ค้นหาห้องจากข้อมูลสมาชิกที่อ่านไว้ล่าสุด เพราะอ่านฐานข้อมูลไม่ได้ (%1)</source>
        <translation>Rooms are looked up in the members read last: the database cannot be read (%1)</translation>
    </message>
    <message>
        <source>บันทึกประวัติการแจ้งเตือนไม่ได้ จะลองใหม่ (%1)</source>
        <translation>The alert history cannot be written; retrying (%1)</translation>
    </message>
    <message>
        <source> (ตรวจเมื่อ %1)</source>
        <translation> (checked at %1)</translation>
    </message>
    <message>
        <source>ประวัติรอบันทึกลงฐานข้อมูล %1 รายการ</source>
        <translation>%1 history entries waiting for the database</translation>
    </message>
    <message>
        <source>พื้นที่ดิสก์เหลือน้อยกว่า 5% สมุดบันทึกของสถานีอาจเขียนไม่ได้</source>
        <translation>Less than 5% disk space left: the station&apos;s journal may fail to write</translation>
    </message>
    <message>
        <source>สมุดบันทึกของสถานีเสียหาย ย้ายไปไว้ที่ %1 และเริ่มเล่มใหม่: สิ่งที่ค้างก่อนหน้านี้อาจไม่ได้ส่ง</source>
        <translation>The station&apos;s journal was damaged: moved to %1 and a new one started; what was waiting before may not have been sent</translation>
    </message>
    <message>
        <source>สมุดบันทึกของสถานีถูกลบหรือแทนที่ขณะทำงาน สร้างใหม่จากที่สถานีเก็บไว้แล้ว เมื่อ %1</source>
        <translation>The station&apos;s journal was deleted or replaced while running, and made again from what the station held, at %1</translation>
    </message>
    <message>
        <source>สัญญาณเตือนยังไม่ได้บันทึกลงดิสก์ %1 รายการ</source>
        <translation>Alarm records not yet on disk: %1</translation>
    </message>
    <message>
        <source>สมุดบันทึกของสถานีเขียนไม่ได้ หากโปรแกรมหยุดจะทำต่อไม่ได้ (%1)</source>
        <translation>The station&apos;s journal cannot be written: a stop now could not be resumed (%1)</translation>
    </message>
    <message>
        <source>ส่ง SMS ทดสอบไปยังหมายเลข %1 สำเร็จ</source>
        <translation>Test SMS to %1 sent</translation>
    </message>
    <message>
        <source>ส่ง SMS ทดสอบไปยังหมายเลข %1 ไม่สำเร็จ</source>
        <translation>Test SMS to %1 not sent</translation>
    </message>
    <message>
        <source>ไม่สามารถเปลี่ยนการเริ่มทำงานอัตโนมัติได้</source>
        <translation>The autostart setting cannot be changed</translation>
    </message>
    <message>
        <source>%1 (จากข้อมูลที่อ่านไว้)</source>
        <translation>%1 (from the members read last)</translation>
    </message>
    <message>
        <source> (กำลังแจ้งผู้ดูแล)</source>
        <translation> (telling the duty staff)</translation>
    </message>
    <message>
        <source> (แจ้งผู้ดูแลแล้ว)</source>
        <translation> (duty staff told)</translation>
    </message>
    <message>
        <source> (ผู้ดูแลได้รับแล้ว)</source>
        <translation> (duty staff received it)</translation>
    </message>
    <message>
        <source> (ต่อจากก่อนปิดโปรแกรม)</source>
        <translation> (from before the program stopped)</translation>
    </message>
    <message>
        <source>รับทราบโดย %1 เวลา %2</source>
        <translation>Acknowledged by %1 at %2</translation>
    </message>
    <message>
        <source>นำเข้าข้อมูลสมาชิก</source>
        <translation>Import members</translation>
    </message>
    <message>
        <source>กรุณาบันทึกข้อมูลสมาชิกที่กำลังแก้ไขก่อนนำเข้าข้อมูล</source>
        <translation>Please save the member being edited before importing</translation>
    </message>
    <message>
        <source>ไม่มีข้อมูลสมาชิกใหม่ให้นำเข้า</source>
        <translation>No new members to import</translation>
    </message>
    <message>
        <source>นำเข้าข้อมูลสมาชิก %1 รายการ ไม่นำเข้า %2 รายการ</source>
        <translation>Imported %1 members, %2 not imported</translation>
    </message>
    <message>
        <source>ไม่สามารถบันทึกลงฐานข้อมูลได้ ไม่มีข้อมูลใดถูกนำเข้า</source>
        <translation>The database did not store them: nothing was imported</translation>
    </message>
    <message>
        <source>แถว %1 ห้อง %2 %3: %4</source>
        <translation>Row %1 room %2 %3: %4</translation>
    </message>
    <message>
        <source>[นำเข้า] </source>
        <translation>[import] </translation>
    </message>
    <message>
        <source>[ไม่นำเข้า] </source>
        <translation>[not imported] </translation>
    </message>
    <message>
        <source>&amp;บันทึกหมายเลขห้อง</source>
        <translation>&amp;Room numbers</translation>
    </message>
    <message>
        <source>&amp;ส่งข้อความ SMS</source>
        <translation>&amp;SMS</translation>
    </message>
    <message>
        <source>เครื่องมือ</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>ตรวจสอบโมเด็ม</source>
        <translation>Check the modem</translation>
    </message>
    <message>
        <source>นำเข้าข้อมูลสมาชิกจากไฟล์ .mdb</source>
        <translation>Import members from an .mdb file</translation>
    </message>
    <message>
        <source>เสียงเตือน</source>
        <translation>Alarm sound</translation>
    </message>
    <message>
        <source>เริ่มทำงานอัตโนมัติเมื่อเปิดเครื่อง</source>
        <translation>Start with the computer</translation>
    </message>
    <message>
        <source>&amp;กลับสู่เมนูหลัก</source>
        <translation>&amp;Back to the start screen</translation>
    </message>
    <message>
        <source>สถานการณ์ </source>
        <translation>Situation </translation>
    </message>
    <message>
        <source>มีการบุกรุก ณ ห้องหมายเลข</source>
        <translation>Intrusion in room</translation>
    </message>
    <message>
        <source>หยุด</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>ค้นหาข้อมูล Database</source>
        <translation>Database search</translation>
    </message>
    <message>
        <source>ค้นหา</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>บุกรุก</source>
        <translation>Intrusion</translation>
    </message>
    <message>
        <source>มีการบุกรุก</source>
        <translation>Intrusion</translation>
    </message>
    <message>
        <source>ปกติ</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>สถานี</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>เครื่อง</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>ล่าสุด</source>
        <translation>Last seen</translation>
    </message>
    <message>
        <source>สถานะ</source>
        <translation>State</translation>
    </message>
    <message>
        <source>โมเด็ม</source>
        <translation>Modem</translation>
    </message>
    <message>
        <source>สัญญาณ</source>
        <translation>Signal</translation>
    </message>
    <message>
        <source>สัญญาณเตือนค้าง</source>
        <translation>Alarms waiting</translation>
    </message>
    <message>
        <source>ไม่ตอบ</source>
        <translation>Not answering</translation>
    </message>
    <message>
        <source>ไม่ตอบ %1</source>
        <translation>Not answering %1</translation>
    </message>
    <message>
        <source>โมเด็มไม่พร้อม %1</source>
        <translation>Modem not ready %1</translation>
    </message>
    <message>
        <source>ทดสอบระบบแจ้งเตือน Kestravo สถานี %1 เวลา %2</source>
        <translation>Kestravo alert test, station %1 at %2</translation>
    </message>
    <message>
        <source>กรุณาใส่หมายเลขโทรศัพท์ตัวเลข 10 หลัก</source>
        <translation>Please enter a 10-digit phone number</translation>
    </message>
    <message>
        <source>ส่ง</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>หมายเลขโทรศัพท์</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>ข้อความ</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>ข้อมูลสมาชิกทั้งหมด</source>
        <translation>All members</translation>
    </message>
    <message>
        <source>ค้นหาห้องหรือชื่อ</source>
        <translation>Search a room or a name</translation>
    </message>
    <message>
        <source>คุณต้องการเพิ่มข้อมูลสมาชิกหรือไม่</source>
        <translation>Do you want to add a member?</translation>
    </message>
    <message>
        <source>คุณต้องการเพิ่มเติมหรือแก้ไขข้อมูลดังกล่าวหรือไม่</source>
        <translation>Do you want to change this member?</translation>
    </message>
    <message>
        <source>คุณต้องการลบข้อมูลดังกล่าวหรือไม่</source>
        <translation>Do you want to delete this member?</translation>
    </message>
    <message>
        <source>ห้อง %1 %2 %3</source>
        <translation>Room %1 %2 %3</translation>
    </message>
    <message>
        <source>กรุณาบันทึกหมายเลขห้อง</source>
        <translation>Please enter the room number</translation>
    </message>
    <message>
        <source>ไม่สามารถบันทึกลงฐานข้อมูลได้</source>
        <translation>The database did not store it</translation>
    </message>
    <message>
        <source>ข้อมูลสมาชิกยังไม่ได้บันทึก คุณต้องการบันทึกข้อมูลดังกล่าวหรือไม่</source>
        <translation>The member is not saved. Do you want to save it?</translation>
    </message>
    <message>
        <source>ข้อมูลสมาชิก</source>
        <translation>Member data</translation>
    </message>
    <message>
        <source>เพิ่มสมาชิก</source>
        <translation>Add member</translation>
    </message>
    <message>
        <source>แก้ไขข้อมูล</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>บันทึกข้อมูล</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>ลบข้อมูลสมาชิก</source>
        <translation>Delete member</translation>
    </message>
    <message>
        <source>ก่อนหน้า</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>ถัดไป</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>หมายเลขห้อง</source>
        <translation>Room number</translation>
    </message>
    <message>
        <source>ชื่อ</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>นามสกุล</source>
        <translation>Surname</translation>
    </message>
    <message>
        <source>หมายเลขโทรศัพท์ &lt;1&gt;</source>
        <translation>Phone &lt;1&gt;</translation>
    </message>
    <message>
        <source>หมายเลขโทรศัพท์ &lt;2&gt;</source>
        <translation>Phone &lt;2&gt;</translation>
    </message>
    <message>
        <source>หมายเลขโทรศัพท์สถานีตำรวจ</source>
        <translation>Police station phone</translation>
    </message>
    <message>
        <source>ข้อความในการจัดส่ง</source>
        <translation>Message to send</translation>
    </message>
    <message>
        <source>โทร 1</source>
        <translation>Phone 1</translation>
    </message>
    <message>
        <source>โทร 2</source>
        <translation>Phone 2</translation>
    </message>
    <message>
        <source>ตำรวจ</source>
        <translation>Police</translation>
    </message>
    <message>
        <source>กรุณากรอกหมายเลขห้อง</source>
        <translation>Please enter the room number</translation>
    </message>
    <message>
        <source>การบันทึกหมายเลขห้องสำเร็จ</source>
        <translation>The room number was written</translation>
    </message>
    <message>
        <source>การบันทึกหมายเลขห้องผิดพลาด กรุณาบันทึกใหม่</source>
        <translation>Writing the room number failed; please write it again</translation>
    </message>
    <message>
        <source>Erorr : Kestravo</source>
        <translation>Error : Kestravo</translation>
    </message>
    <message>
        <source>บันทึกหมายเลขห้อง</source>
        <translation>Write room number</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>การบันทึกหมายเลขห้อง</source>
        <translation>Writing the room number</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>ไปที่หน้าจอสัญญาณเตือน</source>
        <translation>Go to the alarms</translation>
    </message>
    <message>
        <source>กำลังทำการส่งข้อความ SMS</source>
        <translation>Sending SMS</translation>
    </message>
    <message>
        <source>การส่งข้อความ SMS เสร็จสิ้น</source>
        <translation>SMS sending finished</translation>
    </message>
    <message>
        <source>หมายเลขไม่ครบ 10 หลัก %1</source>
        <translation>not 10 digits %1</translation>
    </message>
    <message>
        <source>ส่งไม่สำเร็จ %1</source>
        <translation>refused %1</translation>
    </message>
    <message>
        <source> (ไม่ถึงผู้รับ %1 หมายเลข)</source>
        <translation> (%1 numbers not delivered)</translation>
    </message>
    <message>
        <source>ข้อมูลผิดพลาด : เนื่องจากหมายเลขโทรศัพท์ไม่ครบ 10 หลัก</source>
        <translation>Wrong data: the phone number is not 10 digits</translation>
    </message>
    <message>
        <source>ไม่มีหมายเลขโทรศัพท์ที่ต้องการส่ง</source>
        <translation>No phone number to send to</translation>
    </message>
    <message>
        <source>สามารถส่งข้อความ SMS ไปยังหมายเลข</source>
        <translation>SMS sent to</translation>
    </message>
    <message>
        <source>ไม่สามารถส่งข้อความ SMS ไปยังหมายเลข</source>
        <translation>SMS not sent to</translation>
    </message>
    <message>
        <source>กำลังส่งข้อความ SMS ไปยังหมายเลข</source>
        <translation>Sending SMS to</translation>
    </message>
    <message>
        <source> ครั้งที่ %1</source>
        <translation> try %1</translation>
    </message>
    <message>
        <source> (จะลองส่งอีกครั้ง)</source>
        <translation> (will try again)</translation>
    </message>
    <message>
        <source>รอโมเด็มเพื่อส่งข้อความ SMS ไปยังหมายเลข</source>
        <translation>Waiting for the modem to send SMS to</translation>
    </message>
    <message>
        <source>ยกเลิกการแจ้งผู้ดูแล (รับทราบแล้ว) หมายเลข</source>
        <translation>Duty alert withdrawn (acknowledged), number</translation>
    </message>
    <message>
        <source>ถึงผู้รับแล้ว หมายเลข %1 เวลา %2</source>
        <translation>Delivered to %1 at %2</translation>
    </message>
    <message>
        <source>ส่งแล้วแต่ไม่ถึงผู้รับ หมายเลข</source>
        <translation>Sent but not delivered to</translation>
    </message>
    <message>
        <source>ไม่มีหมายเลขที่ส่งได้</source>
        <translation>No number that can be sent to</translation>
    </message>
    <message>
        <source>ห้อง %1</source>
        <translation>Room %1</translation>
    </message>
    <message>
        <source>ผู้ดูแล %1 (ห้อง %2)</source>
        <translation>Duty number %1 (room %2)</translation>
    </message>
    <message>
        <source>เบอร์โทรศัพท์ &lt;1&gt;</source>
        <translation>Phone &lt;1&gt;</translation>
    </message>
    <message>
        <source>เบอร์โทรศัพท์ &lt;2&gt;</source>
        <translation>Phone &lt;2&gt;</translation>
    </message>
    <message>
        <source>เบอร์โทรศัพท์สถานีตำรวจท้องที่</source>
        <translation>Local police station phone</translation>
    </message>
    <message>
        <source>ผู้ดูแล</source>
        <translation>Duty number</translation>
    </message>
    <message>
        <source>หมายเลขที่ส่ง</source>
        <translation>Number sent to</translation>
    </message>
    <message>
        <source>ยังไม่มีการแจ้งเตือน</source>
        <translation>No alert yet</translation>
    </message>
    <message>
        <source>ว่าง</source>
        <translation>Idle</translation>
    </message>
    <message>
        <source>กำลังเตรียมข้อความ</source>
        <translation>Preparing the message</translation>
    </message>
    <message>
        <source>รอคำตอบจากโมเด็ม อีก %1 วินาที</source>
        <translation>Waiting for the modem&apos;s answer, %1 s left</translation>
    </message>
    <message>
        <source>พักก่อนส่งหมายเลขถัดไป</source>
        <translation>Pausing before the next number</translation>
    </message>
    <message>
        <source>รอส่งซ้ำอีก %1 วินาที</source>
        <translation>Trying again in %1 s</translation>
    </message>
    <message>
        <source>กำลังตรวจสอบโมเด็ม</source>
        <translation>Checking the modem</translation>
    </message>
    <message>
        <source>โมเด็มไม่ตอบ รอส่ง %1 หมายเลข ลองใหม่อีก %2 วินาที</source>
        <translation>The modem does not answer: %1 numbers waiting, trying again in %2 s</translation>
    </message>
    <message>
        <source>กำลังอ่านผลการส่งถึงผู้รับ</source>
        <translation>Reading delivery reports</translation>
    </message>
    <message>
        <source>รอส่งต่อ %1 รายการ: ห้อง %2</source>
        <translation>Waiting next: %1 alerts: room %2</translation>
    </message>
    <message>
        <source>ไม่มีรายการรอส่ง</source>
        <translation>Nothing waiting</translation>
    </message>
    <message>
        <source>ยังไม่มีข้อความเข้า</source>
        <translation>No message received yet</translation>
    </message>
    <message>
        <source>ข้อความเข้าจาก %1 เวลา %2: &quot;%3&quot; %4</source>
        <translation>Message from %1 at %2: &quot;%3&quot; %4</translation>
    </message>
    <message>
        <source>(รับทราบสัญญาณเตือนแล้ว)</source>
        <translation>(alarm acknowledged)</translation>
    </message>
    <message>
        <source>(ตอบสถานะแล้ว)</source>
        <translation>(status answered)</translation>
    </message>
    <message>
        <source>(ขอสถานะซ้ำภายในหนึ่งนาที ไม่ได้ตอบ)</source>
        <translation>(status asked again within a minute, not answered)</translation>
    </message>
    <message>
        <source>(ไม่ได้ดำเนินการ)</source>
        <translation>(nothing done)</translation>
    </message>
    <message>
        <source>ส่งข้อความ SMS</source>
        <translation>Send SMS</translation>
    </message>
    <message>
        <source>รายงานผลการส่ง SMS</source>
        <translation>SMS sending report</translation>
    </message>
    <message>
        <source>การส่ง</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>ประวัติการแจ้งเตือน</source>
        <translation>Alert history</translation>
    </message>
    <message>
        <source>ส่ง SMS ทดสอบ</source>
        <translation>Send a test SMS</translation>
    </message>
    <message>
        <source>ตั้งค่าการแจ้งผู้ดูแล</source>
        <translation>Duty alert settings</translation>
    </message>
    <message>
        <source>ยกเลิก</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ปิด</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>ไม่สามารถเปิดพอร์ตอนุกรม 1 (%1)</source>
        <translation>Serial port 1 cannot be opened (%1)</translation>
    </message>
    <message>
        <source>ฐานข้อมูลไม่ตอบภายใน %1 วินาที</source>
        <translation>The database did not answer within %1 s</translation>
    </message>
    <message>
        <source>ใช่</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>ไม่ใช่</source>
        <translation>No</translation>
    </message>
    <message>
        <source>ตกลง</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Erorr : Kestravo </source>
        <translation>Error : Kestravo </translation>
    </message>
    <message>
        <source>ยังมีข้อความ SMS แจ้งเตือนที่กำลังส่งหรือรอส่งอยู่ ถ้าออกจากโปรแกรม ข้อความเหล่านั้นจะไม่ถูกส่ง คุณต้องการออกจากโปรแกรมหรือไม่</source>
        <translation>SMS alerts are being sent or waiting to be sent. If you quit, they will not be sent. Do you want to quit the program?</translation>
    </message>
    <message>
        <source>ไม่มีสัญญาณ</source>
        <translation>no signal</translation>
    </message>
    <message>
        <source>อ่อนมาก</source>
        <translation>very weak</translation>
    </message>
    <message>
        <source>พอใช้</source>
        <translation>fair</translation>
    </message>
    <message>
        <source>ดี</source>
        <translation>good</translation>
    </message>
    <message>
        <source>ดีมาก</source>
        <translation>very good</translation>
    </message>
    <message>
        <source>ตรวจสอบเงินคงเหลือในซิมการ์ด และหมายเลขศูนย์ข้อความ %1</source>
        <translation>Check the SIM card&apos;s credit and the message centre number %1</translation>
    </message>
    <message>
        <source>(ไม่ทราบ)</source>
        <translation>(unknown)</translation>
    </message>
    <message>
        <source>ยังไม่ได้ตรวจสอบโมเด็ม</source>
        <translation>The modem has not been checked yet</translation>
    </message>
    <message>
        <source>เครือข่ายปฏิเสธการส่ง</source>
        <translation>The network refuses to send</translation>
    </message>
    <message>
        <source>โมเด็มพร้อม</source>
        <translation>Modem ready</translation>
    </message>
    <message>
        <source>โมเด็มพร้อม สัญญาณ %1/31 %2</source>
        <translation>Modem ready, signal %1/31 %2</translation>
    </message>
    <message>
        <source> (โรมมิ่ง)</source>
        <translation> (roaming)</translation>
    </message>
    <message>
        <source>โมเด็มไม่ตอบที่พอร์ตอนุกรม 2</source>
        <translation>The modem does not answer on serial port 2</translation>
    </message>
    <message>
        <source>ไม่พบซิมการ์ดในโมเด็ม</source>
        <translation>No SIM card in the modem</translation>
    </message>
    <message>
        <source>ซิมการ์ดต้องใส่รหัส PIN</source>
        <translation>The SIM card needs its PIN</translation>
    </message>
    <message>
        <source>โมเด็มยังไม่ได้ลงทะเบียนกับเครือข่าย</source>
        <translation>The modem is not registered with the network</translation>
    </message>
    <message>
        <source>โมเด็มกำลังค้นหาเครือข่าย</source>
        <translation>The modem is searching for a network</translation>
    </message>
    <message>
        <source>เครือข่ายปฏิเสธการลงทะเบียนของซิมการ์ด</source>
        <translation>The network denied the SIM card&apos;s registration</translation>
    </message>
    <message>
        <source>ไม่มีสัญญาณโทรศัพท์</source>
        <translation>No phone signal</translation>
    </message>
    <message>
        <source>โมเด็มตอบไม่ถูกต้อง</source>
        <translation>The modem answers wrongly</translation>
    </message>
    <message>
        <source>โมเด็มไม่แจ้งผลการส่งถึงผู้รับ: ข้อความที่ส่งแล้วจะแสดงเพียงว่าส่งแล้ว</source>
        <translation>The modem gives no delivery reports: sent messages show only as sent</translation>
    </message>
    <message>
        <source>เมื่อไม่มีผู้กดรับทราบสัญญาณเตือนภายในเวลาที่กำหนด โปรแกรมจะส่ง SMS ไปยังหมายเลขผู้ดูแลทุกหมายเลข</source>
        <translation>When nobody acknowledges an alarm in time, the program sends an SMS to every duty number</translation>
    </message>
    <message>
        <source>ฐานข้อมูลสมาชิก %1 เปิดแบบอ่านอย่างเดียว จะไม่มีการบันทึกใด ๆ ลงไฟล์ (%2)</source>
        <translation>The member database %1 is open read-only: nothing will be written to the file (%2)</translation>
    </message>
    <message>
        <source>ฐานข้อมูลตอบช้า แจ้งเตือนด้วยข้อมูลสมาชิกที่อ่านไว้ล่าสุด (%1)</source>
        <translation>The database answers slowly: alerts use the members read last (%1)</translation>
    </message>
    <message>
        <source>ฐานข้อมูลไม่รับประวัติ %1 รายการ เก็บไว้ในไฟล์ประวัติที่รอบันทึก</source>
        <translation>The database refused %1 history entries: they are kept in the waiting history file</translation>
    </message>
    <message>
        <source>ทำงานต่อจากก่อนปิดโปรแกรม: สัญญาณเตือน %1 รายการ ข้อความ SMS ที่ยังไม่ได้ส่ง %2 หมายเลข</source>
        <translation>Resumed from before the program stopped: %1 alarms, %2 numbers not yet sent</translation>
    </message>
    <message>
        <source>ติดต่อฐานข้อมูลกลางไม่ได้ แจ้งเตือนด้วยข้อมูลสมาชิกที่อ่านไว้ล่าสุด และยังแก้ไขข้อมูลสมาชิกไม่ได้ กำลังลองใหม่ (%1)</source>
        <translation>The shared database cannot be reached: alerts use the members read last, and members cannot be edited; retrying (%1)</translation>
    </message>
    <message>
        <source>ไฟล์นี้มีข้อมูลสมาชิก %1 รายการ จะนำเข้า %2 รายการ
%3
คุณต้องการนำเข้าข้อมูลสมาชิกหรือไม่</source>
        <translation>This file holds %1 members, %2 will be imported
%3
Do you want to import the members?</translation>
    </message>
    <message>
        <source>ติดต่อฐานข้อมูลกลางไม่ได้ จึงยังแก้ไขข้อมูลสมาชิกไม่ได้ในขณะนี้
กรุณาลองใหม่อีกครั้งเมื่อติดต่อได้แล้ว (ดูที่แถบสถานะ)</source>
        <translation>The shared database cannot be reached, so members cannot be edited now.
Please try again once it is back (see the status bar).</translation>
    </message>
    <message>
        <source>ข้อมูลสมาชิกนี้ถูกแก้ไขจากเครื่องอื่นหลังจากที่แสดงบนหน้าจอนี้
ต้องการบันทึกข้อมูลที่คุณแก้ไขทับข้อมูลนั้นหรือไม่
(ตอบ No เพื่อยกเลิกการแก้ไขและแสดงข้อมูลล่าสุด)</source>
        <translation>This member was changed at another station after it was shown here.
Do you want to save your changes over it?
(Answer No to drop your changes and show the latest)</translation>
    </message>
    <message>
        <source>หมายเลข %1 ไม่ใช่ &quot;--&quot; และไม่ครบ 10 หลัก จึงจะไม่ได้รับ SMS แจ้งเตือน
คุณต้องการบันทึกหมายเลขดังกล่าวหรือไม่</source>
        <translation>Number %1 is not &quot;--&quot; and not 10 digits, so it will get no SMS alert.
Do you want to save it?</translation>
    </message>
    <message>
        <source>เบอร์โทรศัพท์สถานีตำรวจท้องที่ &lt;3&gt;</source>
        <translation>Local police station phone &lt;3&gt;</translation>
    </message>
    <message>
        <source>ข้อความจัดส่ง</source>
        <translation>Message to send</translation>
    </message>
    <message>
        <source>ไม่พบพอร์ต %1 ในเครื่องนี้ ตรวจสอบสายและอะแดปเตอร์</source>
        <translation>No port %1 on this computer: check the cable and the adapter</translation>
    </message>
    <message>
        <source>ผู้ใช้นี้ไม่มีสิทธิ์ใช้พอร์ต %1</source>
        <translation>This user may not use port %1</translation>
    </message>
    <message>
        <source>พอร์ต %1 ถูกโปรแกรมอื่นใช้อยู่</source>
        <translation>Port %1 is in use by another program</translation>
    </message>
    <message>
        <source>พอร์ต %1 หายไประหว่างใช้งาน</source>
        <translation>Port %1 went away while in use</translation>
    </message>
    <message>
        <source>เปิดพอร์ต %1 ไม่ได้</source>
        <translation>Port %1 cannot be opened</translation>
    </message>
    <message>
        <source>ไฟล์ถูกตัดกลางหน้า: ขนาด %1 ไบต์ ไม่ใช่จำนวนเต็มของหน้าละ %2 ไบต์</source>
        <translation>The file is cut inside a page: %1 bytes is not a whole number of %2-byte pages</translation>
    </message>
    <message>
        <source>อ่านรายการตารางในไฟล์ไม่ได้</source>
        <translation>The list of tables cannot be read</translation>
    </message>
    <message>
        <source>รายการตารางมี %1 รายการ อ่านได้ %2 รายการ</source>
        <translation>The list of tables holds %1 objects, %2 can be read</translation>
    </message>
    <message>
        <source>มีตาราง sms_1 แต่อ่านโครงสร้างตารางไม่ได้</source>
        <translation>Table sms_1 is listed, its definition cannot be read</translation>
    </message>
    <message>
        <source>ตาราง sms_1 มี %1 แถว อ่านได้ %2 แถว</source>
        <translation>Table sms_1 holds %1 rows, %2 can be read</translation>
    </message>
    <message>
        <source>อ่านแถวที่ %1 ไม่ได้</source>
        <translation>Row %1 cannot be read</translation>
    </message>
    <message>
        <source>ไม่สามารถอ่านไฟล์ได้ (%1)</source>
        <translation>The file cannot be read (%1)</translation>
    </message>
    <message>
        <source>ไฟล์นี้ไม่ใช่ฐานข้อมูล Access (.mdb)</source>
        <translation>This file is not an Access database (.mdb)</translation>
    </message>
    <message>
        <source>ไฟล์นี้เสียหาย ไม่ได้นำเข้าข้อมูลใด (%1)</source>
        <translation>This file is damaged; nothing was imported (%1)</translation>
    </message>
    <message>
        <source>ไม่พบตาราง sms_1 ในไฟล์นี้</source>
        <translation>No table sms_1 in this file</translation>
    </message>
    <message>
        <source>ตาราง sms_1 ไม่มีคอลัมน์ &quot;%1&quot;</source>
        <translation>Table sms_1 has no column &quot;%1&quot;</translation>
    </message>
    <message>
        <source>ตาราง sms_1 ไม่มีข้อมูลสมาชิก</source>
        <translation>Table sms_1 holds no members</translation>
    </message>
    <message>
        <source>นำเข้าแล้ว</source>
        <translation>imported</translation>
    </message>
    <message>
        <source>ไม่นำเข้า: มีข้อมูลเดียวกันอยู่แล้ว</source>
        <translation>not imported: the same member is there already</translation>
    </message>
    <message>
        <source>ไม่นำเข้า: หมายเลขห้องนี้มีข้อมูลอื่นอยู่แล้ว กรุณาตรวจสอบเอง</source>
        <translation>not imported: this room holds another member; please check it</translation>
    </message>
    <message>
        <source>นำเข้าแล้ว แต่ไม่มีหมายเลขห้อง</source>
        <translation>imported, but without a room number</translation>
    </message>
    <message>
        <source>นำเข้าแล้ว ข้อมูลยาวกว่าช่องของหน้าจอ</source>
        <translation>imported; a value is longer than its box</translation>
    </message>
    <message>
        <source>นำเข้าแล้ว แต่มีหมายเลขที่ไม่ครบ 10 หลัก จะไม่ได้รับ SMS แจ้งเตือน</source>
        <translation>imported, but a number is not 10 digits and will get no SMS alert</translation>
    </message>
    <message>
        <source>ไม่นำเข้า: แถวว่าง</source>
        <translation>not imported: an empty row</translation>
    </message>
    <message>
        <source>สถานีอื่น</source>
        <translation>Other stations</translation>
    </message>
    <message>
        <source>ผลการส่ง</source>
        <translation>Outcome</translation>
    </message>
    <message>
        <source>ผู้ดูแล %1</source>
        <translation>Duty number %1</translation>
    </message>
    <message>
        <source>ส่งแล้ว</source>
        <translation>sent</translation>
    </message>
    <message>
        <source>ส่งไม่ได้</source>
        <translation>not sent</translation>
    </message>
    <message>
        <source>ไม่มีหมายเลข</source>
        <translation>no number</translation>
    </message>
    <message>
        <source>หมายเลขไม่ครบ 10 หลัก</source>
        <translation>not 10 digits</translation>
    </message>
    <message>
        <source>รอโมเด็ม</source>
        <translation>waiting for the modem</translation>
    </message>
    <message>
        <source>ถึงผู้รับแล้ว</source>
        <translation>delivered</translation>
    </message>
    <message>
        <source>ส่งแล้วแต่ไม่ถึงผู้รับ</source>
        <translation>sent, not delivered</translation>
    </message>
    <message>
        <source>โทรแล้ว</source>
        <translation>called</translation>
    </message>
    <message>
        <source>โทรไม่ติด</source>
        <translation>call failed</translation>
    </message>
    <message>
        <source>ไม่ถึงผู้รับ</source>
        <translation>not delivered</translation>
    </message>
    <message>
        <source>รอผล</source>
        <translation>awaiting report</translation>
    </message>
    <message>
        <source>พบสมาชิก</source>
        <translation>member found</translation>
    </message>
    <message>
        <source>พบห้องแต่ไม่มีชื่อ</source>
        <translation>room found, no name</translation>
    </message>
    <message>
        <source>ไม่พบห้อง</source>
        <translation>room not found</translation>
    </message>
    <message>
        <source>เวลาแจ้งเตือน</source>
        <translation>Alarm time</translation>
    </message>
    <message>
        <source>ผลการค้นหา</source>
        <translation>Search result</translation>
    </message>
    <message>
        <source>สถานีตำรวจ</source>
        <translation>Police station</translation>
    </message>
    <message>
        <source>รับทราบเมื่อ</source>
        <translation>Acknowledged at</translation>
    </message>
    <message>
        <source>เวลาแจ้งเตือน (ISO 8601)</source>
        <translation>Alarm time (ISO 8601)</translation>
    </message>
    <message>
        <source>รับทราบด้วยรหัสที่ถูกต้อง</source>
        <translation>Acknowledged with the right code</translation>
    </message>
    <message>
        <source>รหัสไม่ถูกต้อง</source>
        <translation>Wrong code</translation>
    </message>
    <message>
        <source>ถูกระงับเพราะตอบรหัสผิดหลายครั้ง</source>
        <translation>Locked out after wrong codes</translation>
    </message>
    <message>
        <source>ไม่มีรหัส</source>
        <translation>No code</translation>
    </message>
    <message>
        <source>ไม่ได้ดำเนินการ</source>
        <translation>Nothing done</translation>
    </message>
    <message>
        <source>รับทราบโดย SMS ตอบกลับพร้อมรหัสจาก %1</source>
        <translation>Acknowledged by a reply with its code from %1</translation>
    </message>
    <message>
        <source>รับทราบที่โต๊ะ %1</source>
        <translation>Acknowledged at the desk of %1</translation>
    </message>
    <message>
        <source>เวลา</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>จากหมายเลข</source>
        <translation>From</translation>
    </message>
    <message>
        <source>(รหัสไม่ถูกต้อง ไม่ได้รับทราบ)</source>
        <translation>(wrong code, not acknowledged)</translation>
    </message>
    <message>
        <source>(เบอร์นี้ตอบรหัสผิดหลายครั้ง ถูกระงับ 15 นาที)</source>
        <translation>(this number sent wrong codes: its replies are ignored for 15 minutes)</translation>
    </message>
    <message>
        <source>(ไม่มีรหัส ไม่ได้รับทราบ)</source>
        <translation>(no code, not acknowledged)</translation>
    </message>
    <message>
        <source>ยังไม่ได้กดรับทราบสัญญาณเตือนห้อง %1 ถ้าออกจากโปรแกรม จะไม่มีการเฝ้าสัญญาณเตือนอีก คุณต้องการออกจากโปรแกรมหรือไม่</source>
        <translation>The alarm of room %1 is not acknowledged. If you quit, nothing watches the alarms any more. Do you want to quit?</translation>
    </message>
    <message>
        <source>หยุดเสียงและรับทราบสัญญาณเตือนที่แสดงอยู่ (F12)</source>
        <translation>Stop the sound and acknowledge the alarms shown (F12)</translation>
    </message>
    <message numerus="yes">
        <source>มีสัญญาณเตือนรอรับทราบ %n ห้อง: %1 (ที่หน้าจอหลัก)</source>
        <translation>
            <numerusform>%n alarm waits to be acknowledged: room %1 (on the main window)</numerusform>
            <numerusform>%n alarms wait to be acknowledged: rooms %1 (on the main window)</numerusform>
        </translation>
    </message>
    <message>
        <source>SMS ตอบกลับ</source>
        <translation>Reply SMS</translation>
    </message>
    <message>
        <source>แจ้งสถานะสถานี</source>
        <translation>Station notice</translation>
    </message>
    <message numerus="yes">
        <source>สัญญาณเตือนรอรับทราบ %n ห้อง: %1</source>
        <translation>
            <numerusform>%n alarm waiting: room %1</numerusform>
            <numerusform>%n alarms waiting: rooms %1</numerusform>
        </translation>
    </message>
    <message>
        <source>กรุณาใส่ข้อความตัวเลข</source>
        <translation>Please enter digits only</translation>
    </message>
    <message>
        <source>SMS ทดสอบ</source>
        <translation>Test SMS</translation>
    </message>
    <message numerus="yes">
        <source>ยังมีสัญญาณเตือนที่ยังไม่ได้กดรับทราบ %n ห้อง คุณต้องการกลับสู่เมนูหลักหรือไม่</source>
        <translation>
            <numerusform>%n alarm is not acknowledged. Do you want to go back to the main menu?</numerusform>
            <numerusform>%n alarms are not acknowledged. Do you want to go back to the main menu?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>มีสัญญาณเตือนรอรับทราบ %n ห้อง</source>
        <translation>
            <numerusform>%n alarm waiting</numerusform>
            <numerusform>%n alarms waiting</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>และอีก %n ห้อง</source>
        <translation>
            <numerusform>and %n more room</numerusform>
            <numerusform>and %n more rooms</numerusform>
        </translation>
    </message>
    <message>
        <source>กำลังโทรหาผู้ดูแล %1 (ห้อง %2) %3/%4 วินาที</source>
        <translation>Calling the duty number %1 (room %2) %3/%4 s</translation>
    </message>
    <message numerus="yes">
        <source>ส่งไม่ได้ %n หมายเลข: %1 (การส่งข้อความ SMS จบแล้ว)</source>
        <translation>
            <numerusform>Not sent to %n number: %1 (SMS sending ended)</numerusform>
            <numerusform>Not sent to %n numbers: %1 (SMS sending ended)</numerusform>
        </translation>
    </message>
    <message>
        <source>สถานีนี้ไม่ได้ใช้ฐานข้อมูลร่วมบนเซิร์ฟเวอร์ จึงไม่เห็นสถานีอื่น</source>
        <translation>This station does not share a database on a server, so it sees no other station</translation>
    </message>
    <message>
        <source>Kestravo - สถานี %1</source>
        <translation>Kestravo - station %1</translation>
    </message>
    <message>
        <source>เชื่อมต่อกับสถานี %1</source>
        <translation>Connected to station %1</translation>
    </message>
    <message>
        <source>ขาดการเชื่อมต่อกับสถานี %1: แสดงข้อมูลล่าสุดที่ได้รับ และกำลังเชื่อมต่อใหม่</source>
        <translation>Lost the connection to station %1: showing what it last said, connecting again</translation>
    </message>
    <message numerus="yes">
        <source>ได้ยินจากสถานีล่าสุด %n วินาทีที่แล้ว</source>
        <translation>
            <numerusform>Station last heard %n second ago</numerusform>
            <numerusform>Station last heard %n seconds ago</numerusform>
        </translation>
    </message>
    <message>
        <source>ยังไม่ได้ยินจากสถานี</source>
        <translation>Nothing heard from the station yet</translation>
    </message>
    <message>
        <source>ขาดการเชื่อมต่อกับสถานี %1 จึงยังทำไม่ได้ หน้าจอนี้จะเชื่อมต่อใหม่เอง</source>
        <translation>The connection to station %1 is lost, so this cannot be done yet. This desk connects again by itself.</translation>
    </message>
    <message>
        <source>สถานีไม่รับคำสั่ง: %1</source>
        <translation>The station refused the command: %1</translation>
    </message>
    <message>
        <source>ยังไม่ทราบสถานะโมเด็ม</source>
        <translation>The modem&apos;s state is not known yet</translation>
    </message>
    <message>
        <source>ยังมีสัญญาณเตือนที่ยังไม่รับทราบ: %1
สถานียังเฝ้าระวังและแจ้งเตือนต่อ ปิดหน้าจอนี้หรือไม่</source>
        <translation>Alarms not yet acknowledged: %1
The station goes on watching and alerting. Close this desk?</translation>
    </message>
    <message>
        <source>&amp;ปิดหน้าจอ</source>
        <translation>&amp;Close this desk</translation>
    </message>
    <message>
        <source>ขาดการเชื่อมต่อกับสถานี จึงยังแก้ไขข้อมูลสมาชิกไม่ได้ในขณะนี้
หน้าจอนี้จะเชื่อมต่อใหม่เอง แล้วลองใหม่อีกครั้ง</source>
        <translation>The connection to the station is lost, so the members cannot be changed now.
This desk connects again by itself; then try again.</translation>
    </message>
    <message>
        <source>สถานีไม่ตอบภายใน %1 วินาที</source>
        <translation>The station did not answer within %1 seconds</translation>
    </message>
    <message>
        <source>รับทราบ</source>
        <translation>Acknowledged</translation>
    </message>
    <message>
        <source>หมายเลขโทรศัพท์มีได้ไม่เกิน %1 หลัก</source>
        <translation>A phone number has at most %1 digits</translation>
    </message>
    <message>
        <source>เปิดพอร์ตใหม่</source>
        <translation>port opened again</translation>
    </message>
    <message>
        <source>รีเซ็ตโมเด็ม ครั้งที่ %1 (%2)</source>
        <translation>Modem reset %1 (%2)</translation>
    </message>
    <message>
        <source>%1 แจ้งผู้ดูแล</source>
        <translation>%1 to the duty numbers</translation>
    </message>
    <message>
        <source>+%1 มิลลิวินาที</source>
        <translation>+%1 ms</translation>
    </message>
    <message>
        <source>+%1 วินาที</source>
        <translation>+%1 s</translation>
    </message>
    <message>
        <source>+%1 นาที %2 วินาที</source>
        <translation>+%1 min %2 s</translation>
    </message>
    <message>
        <source>อ่านจากสาย %1</source>
        <translation>Read from the line %1</translation>
    </message>
    <message>
        <source>บันทึกลงดิสก์ของสถานี</source>
        <translation>On the station&apos;s disk</translation>
    </message>
    <message>
        <source>แสดงบนจอ</source>
        <translation>Shown on a screen</translation>
    </message>
    <message>
        <source>ไบต์แรกถึงโมเด็ม</source>
        <translation>First byte to the modem</translation>
    </message>
    <message>
        <source>ส่ง SMS แรกสำเร็จ</source>
        <translation>First SMS sent</translation>
    </message>
    <message>
        <source>ถึงผู้รับรายแรก</source>
        <translation>First delivered</translation>
    </message>
    <message>
        <source>สถานีไม่ตอบ</source>
        <translation>The station did not answer</translation>
    </message>
    <message>
        <source>ห้องและสมาชิก</source>
        <translation>Room and member</translation>
    </message>
    <message>
        <source>ขั้น</source>
        <translation>Stage</translation>
    </message>
    <message>
        <source>ผู้รับเรื่อง</source>
        <translation>Taken by</translation>
    </message>
    <message>
        <source>รับเรื่อง</source>
        <translation>Take</translation>
    </message>
    <message>
        <source>สัญญาณเตือนที่ยังรอทุกสถานี</source>
        <translation>Alarms waiting at every station</translation>
    </message>
    <message>
        <source>มีผู้รับเรื่องนี้แล้ว</source>
        <translation>Another desk has taken this alarm</translation>
    </message>
    <message>
        <source>อ่านล่าสุด %1</source>
        <translation>Last read %1</translation>
    </message>
    <message>
        <source>ยังอ่านไม่ได้</source>
        <translation>Not read yet</translation>
    </message>
    <message>
        <source>แจ้งผู้ดูแลแล้ว</source>
        <translation>Duty numbers told</translation>
    </message>
    <message>
        <source>รอรับทราบ</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>ขาดการเชื่อมต่อกับสถานี จึงเขียนหมายเลขห้องไม่ได้</source>
        <translation>The connection to the station is lost, so the room number cannot be written</translation>
    </message>
    <message>
        <source>อีกจอหนึ่งกำลังเขียนหมายเลขห้องทางสายสัญญาณเตือนอยู่ กรุณาลองใหม่ในอีกสักครู่</source>
        <translation>Another desk is writing a room number on the alarm line. Please try again in a moment</translation>
    </message>
</context>
</TS>
