<?php
time24({{READ}})
