<?php
mysql_datetime({{READ}})
